#pragma once
// StringExtension: small helpers over strings (UTF-8): rich-text colour tags, case conversions,
// cutting, padding to a display width, and the null-or-empty tests the save loader uses. Characters
// are Unicode code points.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

class StringExtension {
public:
    // "<color={color}>{str}</color>".
    static std::string Coloring(std::string_view str, std::string_view color);
    static std::string Red(std::string_view str) { return Coloring(str, "red"); }
    static std::string Green(std::string_view str) { return Coloring(str, "green"); }
    static std::string Blue(std::string_view str) { return Coloring(str, "blue"); }
    static std::string Yellow(std::string_view str) { return Coloring(str, "yellow"); }
    static std::string Orange(std::string_view str) { return Coloring(str, "orange"); }
    static std::string Magenta(std::string_view str) { return Coloring(str, "magenta"); }
    static std::string Cyan(std::string_view str) { return Coloring(str, "cyan"); }
    static std::string Lime(std::string_view str) { return Coloring(str, "lime"); }

    // Capitalises the first character only; "" stays "".
    static std::string ToTitleCase(std::string_view str);
    // "stage_data" -> "StageData": parts between "_" with their first character upper-cased and the
    // rest lower-cased, joined. Empty parts (doubled, leading or trailing "_") add nothing.
    static std::string SnakeToPascalCase(std::string_view str);
    // "StageDataTable" -> "stage_data_table"; runs of capitals are split too ("ABC" -> "a_b_c").
    static std::string PascalToSnakeCase(std::string_view str);
    // Cuts the string into charCount-sized chunks, the final one possibly short. An empty string gives no
    // chunks; a charCount below 1 gives the whole string as one chunk.
    static std::vector<std::string> SubstringAtCount(std::string_view str, int charCount);

    static bool IsNullOrEmpty(const std::string& str) { return str.empty(); }
    static bool IsNullOrEmpty(const char* str) { return !str || !*str; }
    // True for a string that is empty after trimming white space (Unicode spaces included).
    static bool IsNullOrWhiteSpace(std::string_view str);
    static bool IsNullOrWhiteSpace(const char* str) { return !str || IsNullOrWhiteSpace(std::string_view(str)); }

    static std::string Append(std::string_view str, std::string_view other) {
        return std::string(str).append(other);
    }
    static std::string Append(std::string_view str, int value) { return std::string(str) + std::to_string(value); }
    // The string followed by the text form of any formattable value.
    template <class T>
    static std::string Append(std::string_view str, const T& obj) {
        return std::string(str) + fmt::format("{}", obj);
    }
    static std::string Concat(const std::vector<std::string>& texts);
    static std::string Combine(std::string_view separator, const std::vector<std::string>& texts);

    // Every ASCII digit replaced by its full-width form ("12" -> "１２").
    static std::string ToUpperNum(std::string_view str);
    // Padding to a display width in the code page `encodingCodePage`: a character counts 1 when it
    // encodes to one byte there, else 2; spaces are added on the left (right) until the width reaches
    // byteCount. Empty for an empty string. Code pages: 932 (Shift_JIS), 65001 (UTF-8), 1200/1201
    // (UTF-16), 20127 (ASCII), 1252, 28591; another logs an error and leaves the string unchanged.
    static std::string PadLeftInBytes(std::string_view str, int byteCount, int encodingCodePage);
    static std::string PadRightInBytes(std::string_view str, int byteCount, int encodingCodePage);
    // The display width PadLeftInBytes measures; -1 for an unknown code page.
    static int WidthInBytes(std::string_view str, int encodingCodePage);

    // The part before the first `separator`; the whole string when it does not occur.
    static std::string SplitFirst(std::string_view str, char32_t separator);
    // The part after the last `separator`; the whole string when it does not occur.
    static std::string SplitLast(std::string_view str, char32_t separator);
};
