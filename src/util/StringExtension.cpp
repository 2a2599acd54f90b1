/*
 * Text helpers for UTF-8 strings: case changes, snake and Pascal naming, splitting, joining and
 * padding to a byte width. Where single characters matter, the text is decoded to code points,
 * processed and encoded again, so multi-byte characters are not cut apart. Case changes use the
 * fixed ranges in ToUpper and ToLower and do not depend on a locale. Padding runs from Pad through
 * WidthInBytes to CharBytes, and an unknown code page travels back up as 0, then -1, then a logged
 * error.
 */
#include "src/util/StringExtension.h"

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

#include <regex>

namespace {

// Each range lies exactly 32 above its capitals; characters outside the ranges come back
// unchanged. The division sign 0xF7 is skipped because it would turn into the multiplication sign
// 0xD7, and final sigma 0x3C2 because 0x3A2 is not an assigned letter.
char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;          // Latin-1 letters
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;          // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 32;                        // Cyrillic
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;                      // full-width Latin
    return c;
}

// Mirrors the ranges of ToUpper, with the matching exceptions 0xD7 and 0x3A2; a change to one
// function needs the same change in the other.
char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

// The zero-width space 0x200B lies just outside the range ending at 0x200A and does not count as
// white space.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Bytes of one character in a code page: 1 or 2 (more bytes count as 2); 0 for an unknown page.
int CharBytes(char32_t c, int codePage) {
    switch (codePage) {
        case 932:  // Shift_JIS: ASCII, the yen sign and overline stand-ins, half-width katakana
            return (c < 0x80 || c == 0xA5 || c == 0x203E || (c >= 0xFF61 && c <= 0xFF9F)) ? 1 : 2;
        case 65001:  // UTF-8
            return c < 0x80 ? 1 : 2;
        case 1200:
        case 1201:  // UTF-16
            return 2;
        case 20127:  // US-ASCII (others become '?', one byte)
        case 1252:
        case 28591:  // single-byte pages
            return 1;
        default:
            return 0;
    }
}

}  // namespace

std::string StringExtension::Coloring(std::string_view str, std::string_view color) {
    // The text is passed as an argument, not as part of the format string, so braces in it are
    // copied literally.
    return fmt::format("<color={0}>{1}</color>", color, str);
}

std::string StringExtension::ToTitleCase(std::string_view str) {
    // The early return protects the access to s[0] below; only that first character is changed.
    if (str.empty()) return {};
    std::u32string s = eng::Utf8::Decode(str);
    s[0] = ToUpper(s[0]);
    return eng::Utf8::Encode(s);
}

std::string StringExtension::SnakeToPascalCase(std::string_view str) {
    std::string out;
    size_t start = 0;
    // The test is <= so that a trailing '_' leads to one last empty part and a normal exit. Empty
    // parts add nothing: "max_HP" gives "MaxHp" and "a__b" gives "AB".
    while (start <= str.size()) {
        size_t end = str.find('_', start);
        std::string_view part = str.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::u32string p = eng::Utf8::Decode(part);
        for (size_t i = 0; i < p.size(); ++i) p[i] = i == 0 ? ToUpper(p[i]) : ToLower(p[i]);
        out += eng::Utf8::Encode(p);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string StringExtension::PascalToSnakeCase(std::string_view str) {
    static const std::regex kCapital("([^_])([A-Z])");
    std::string s = std::regex_replace(std::string(str), kCapital, "$1_$2");
    // Matches cannot overlap, so one pass misses every other capital in a run. "PlayerHP" becomes
    // "Player_HP" in the first pass and "Player_H_P" here, then "player_h_p" after lowering.
    s = std::regex_replace(s, kCapital, "$1_$2");
    std::u32string u = eng::Utf8::Decode(s);
    for (char32_t& c : u) c = ToLower(c);
    return eng::Utf8::Encode(u);
}

std::vector<std::string> StringExtension::SubstringAtCount(std::string_view str, int charCount) {
    std::vector<std::string> out;
    if (str.empty()) return out;
    // A count of zero would keep the loop below from advancing, so the whole text is returned as a
    // single piece.
    if (charCount <= 0) {
        out.emplace_back(str);
        return out;
    }
    std::u32string s = eng::Utf8::Decode(str);
    // Counts code points, not bytes; the last piece may be shorter, so "abcde" by 2 gives "ab",
    // "cd" and "e".
    for (size_t i = 0; i < s.size(); i += static_cast<size_t>(charCount))
        out.push_back(eng::Utf8::Encode(std::u32string_view(s).substr(i, static_cast<size_t>(charCount))));
    return out;
}

bool StringExtension::IsNullOrWhiteSpace(std::string_view str) {
    for (char32_t c : eng::Utf8::Decode(str))
        if (!IsWhiteSpace(c)) return false;
    // Empty text reaches this point without entering the loop and therefore counts as blank.
    return true;
}

std::string StringExtension::Concat(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t;
    return out;
}

std::string StringExtension::Combine(std::string_view separator, const std::vector<std::string>& texts) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Empty items still get their separator: "a", "" and "b" joined with "," give "a,,b".
        if (i > 0) out += separator;
        out += texts[i];
    }
    return out;
}

std::string StringExtension::ToUpperNum(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    // Working on bytes is enough, because the bytes of a multi-byte UTF-8 character are never in
    // the ASCII digit range. '0' is 0x30, and adding 0xFEE0 gives the full-width 0xFF10.
    for (char c : str) {
        if (c >= '0' && c <= '9')
            eng::Utf8::Append(out, static_cast<char32_t>(c) + 0xFEE0);
        else
            out.push_back(c);
    }
    return out;
}

int StringExtension::WidthInBytes(std::string_view str, int codePage) {
    int width = 0;
    for (char32_t c : eng::Utf8::Decode(str)) {
        int b = CharBytes(c, codePage);
        // An unknown page is only noticed once there is a character to measure, so empty text
        // gives 0 for any page.
        if (b == 0) return -1;
        width += b;
    }
    return width;
}

namespace {
std::string Pad(std::string_view str, int byteCount, int codePage, bool left) {
    // Empty text stays empty and is not filled with spaces, whatever the requested width.
    if (str.empty()) return {};
    int width = StringExtension::WidthInBytes(str, codePage);
    if (width < 0) {
        eng::Log::Error("StringExtension: code page {} is not supported", codePage);
        return std::string(str);
    }
    // Text that is already wide enough is returned whole, never cut; this also keeps the
    // difference below positive. On page 932, one ASCII letter plus one kanji measures 3, so a
    // byteCount of 5 adds two spaces.
    if (width >= byteCount) return std::string(str);
    std::string spaces(static_cast<size_t>(byteCount - width), ' ');
    return left ? spaces + std::string(str) : std::string(str) + spaces;
}
}  // namespace

std::string StringExtension::PadLeftInBytes(std::string_view str, int byteCount, int encodingCodePage) {
    return Pad(str, byteCount, encodingCodePage, true);
}
std::string StringExtension::PadRightInBytes(std::string_view str, int byteCount, int encodingCodePage) {
    return Pad(str, byteCount, encodingCodePage, false);
}

// Without the separator the whole text comes back, as in SplitLast. For "a/b/c" and '/', this
// gives "a" and SplitLast gives "c".
std::string StringExtension::SplitFirst(std::string_view str, char32_t separator) {
    std::u32string s = eng::Utf8::Decode(str);
    size_t i = s.find(separator);
    if (i == std::u32string::npos) return std::string(str);
    return eng::Utf8::Encode(std::u32string_view(s).substr(0, i));
}

std::string StringExtension::SplitLast(std::string_view str, char32_t separator) {
    std::u32string s = eng::Utf8::Decode(str);
    size_t i = s.rfind(separator);
    if (i == std::u32string::npos) return std::string(str);
    // When the separator is the last character, i + 1 equals the length and the result is empty.
    return eng::Utf8::Encode(std::u32string_view(s).substr(i + 1));
}
