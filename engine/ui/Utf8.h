#pragma once
// eng::Utf8: conversions between UTF-8 text (how strings are kept) and code points (how text is laid
// out and counted). Malformed bytes decode to U+FFFD.
#include <string>
#include <string_view>

namespace eng {

class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static void Decode(std::string_view text, std::u32string& out);
    static std::string Encode(std::u32string_view text);
    static void Append(std::string& out, char32_t cp);
    // Number of code points.
    static size_t Length(std::string_view text);
};

}  // namespace eng
