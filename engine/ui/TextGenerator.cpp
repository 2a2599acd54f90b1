/*
 * Lays out a UTF-8 string as positioned glyph quads, underlines and line records. Populate runs
 * four steps in a fixed order: Parse decodes the text and resolves tags, Measure asks the font for
 * advances, BreakLines chooses the line ranges and Place gives them coordinates. The steps share
 * m_Chars, which has one entry per code point, tags included, so character indices refer to the
 * decoded source text. Each run replaces the results of the previous one. The preferred-size
 * methods run the same steps with overflow modes changed, while StripTags needs only Parse.
 */
#include "engine/ui/TextGenerator.h"

#include "engine/ui/ITextFont.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace eng {

namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0;
}

// Scripts written without spaces: a line may break before or after any of their characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, punctuation, kana, CJK ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||   // hangul
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);  // extension ideographs
}

struct NamedColor {
    std::string_view name;
    Color color;
};
// Names must be in lower case here, because ParseColor lowers its input before comparing.
constexpr NamedColor kNamedColors[] = {
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5019608f, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"orange", {1, 0.64705884f, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"lime", {0, 1, 0, 1}},
    {"grey", {0.5019608f, 0.5019608f, 0.5019608f, 1}},
    {"gray", {0.5019608f, 0.5019608f, 0.5019608f, 1}},
    {"purple", {0.5019608f, 0, 0.5019608f, 1}},
    {"brown", {0.64705884f, 0.16470589f, 0.16470589f, 1}},
    {"navy", {0, 0, 0.5019608f, 1}},
    {"silver", {0.7529412f, 0.7529412f, 0.7529412f, 1}},
    {"teal", {0, 0.5019608f, 0.5019608f, 1}},
    {"olive", {0.5019608f, 0.5019608f, 0, 1}},
    {"maroon", {0.5019608f, 0, 0, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"darkblue", {0, 0, 0.627451f, 1}},
    {"lightblue", {0.6784314f, 0.84705883f, 0.9019608f, 1}},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A recognised tag between '<' and '>' (the inner text, ASCII only).
enum class TagKind { None, Bold, EndBold, Italic, EndItalic, Underline, EndUnderline, Color, EndColor, Size, EndSize };

// Tag names are matched exactly, including case. The colour is meaningful only for a Color result,
// and the size and percent flag only for Size: "size=50%" gives size 50 with the flag set. A bad
// value yields None, which makes Parse show the tag as ordinary text.
TagKind Classify(std::string_view inner, Color& color, float& size, bool& sizePercent) {
    if (inner == "b") return TagKind::Bold;
    if (inner == "/b") return TagKind::EndBold;
    if (inner == "i") return TagKind::Italic;
    if (inner == "/i") return TagKind::EndItalic;
    if (inner == "u") return TagKind::Underline;
    if (inner == "/u") return TagKind::EndUnderline;
    if (inner == "/color") return TagKind::EndColor;
    if (inner == "/size") return TagKind::EndSize;
    if (inner.substr(0, 6) == "color=") {
        if (TextGenerator::ParseColor(inner.substr(6), color)) return TagKind::Color;
        return TagKind::None;
    }
    if (inner.substr(0, 5) == "size=") {
        std::string_view v = inner.substr(5);
        // The length test keeps a lone quote from being taken as both the opening and the closing
        // one.
        if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        sizePercent = !v.empty() && v.back() == '%';
        if (sizePercent) v.remove_suffix(1);
        if (v.empty()) return TagKind::None;
        float f = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
        // The whole value must be a number, so "12px" is rejected; writing the test as !(f >= 0)
        // rejects NaN as well as negatives.
        if (ec != std::errc() || p != v.data() + v.size() || !(f >= 0)) return TagKind::None;
        size = f;
        return TagKind::Size;
    }
    return TagKind::None;
}

}  // namespace

// Accepts a colour name or a hex form with 3, 4, 6 or 8 digits, optionally in matching quotes. The
// output is written only on success.
bool TextGenerator::ParseColor(std::string_view v, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty()) return false;
    if (v.front() == '#') {
        std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8 && hex.size() != 3 && hex.size() != 4) return false;
        int digits[8];
        for (size_t i = 0; i < hex.size(); ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0) return false;
        // Alpha stays 1 when the digits give only red, green and blue.
        float ch[4] = {1, 1, 1, 1};
        if (hex.size() <= 4) {
            // Multiplying by 17 doubles a digit: 8 becomes 136, the same as hex 88, and f becomes
            // 255.
            for (size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<float>(digits[i] * 17) / 255.0f;
        } else {
            for (size_t i = 0; i < hex.size() / 2; ++i)
                ch[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    std::string lower(v);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : kNamedColors)
        if (n.name == lower) {
            out = n.color;
            return true;
        }
    return false;
}

// Walks the code points once, keeping the styles in force as it goes. Colours and sizes are
// stacks, so an end tag restores the enclosing value, while bold and underline are nesting counts.
// Surplus end tags have no effect.
void TextGenerator::Parse(std::string_view text, const TextGenerationSettings& s) {
    Utf8::Decode(text, m_Scratch);
    const std::u32string& cps = m_Scratch;
    m_Chars.clear();
    m_Chars.resize(cps.size());
    Color32 baseColor(s.color);
    std::vector<Color32> colors;
    std::vector<float> sizes;
    int bold = 0, underline = 0;
    size_t i = 0;
    while (i < cps.size()) {
        if (s.richText && cps[i] == U'<') {
            // A tag: ASCII up to the next '>' on the same run, at most 64 characters.
            size_t end = i + 1;
            bool ascii = true;
            // Stopping at another '<' lets a stray one be shown as text while a real tag after it
            // is still recognised, as in "a < <b>c</b>".
            while (end < cps.size() && cps[end] != U'>' && cps[end] != U'<' && end - i < 64) {
                if (cps[end] >= 0x80 || cps[end] == U'\n') ascii = false;
                ++end;
            }
            if (end < cps.size() && cps[end] == U'>' && ascii) {
                std::string inner;
                for (size_t k = i + 1; k < end; ++k) inner.push_back(static_cast<char>(cps[k]));
                Color c;
                float sz = 0;
                bool pct = false;
                TagKind kind = Classify(inner, c, sz, pct);
                bool known = true;
                switch (kind) {
                    case TagKind::Bold: ++bold; break;
                    case TagKind::EndBold: bold = std::max(0, bold - 1); break;
                    // Italic tags are recognised, and so hidden, but do not change the glyphs.
                    case TagKind::Italic:
                    case TagKind::EndItalic: break;
                    case TagKind::Underline: ++underline; break;
                    case TagKind::EndUnderline: underline = std::max(0, underline - 1); break;
                    case TagKind::Color: colors.push_back(Color32(c)); break;
                    case TagKind::EndColor:
                        if (!colors.empty()) colors.pop_back();
                        break;
                    case TagKind::Size: {
                        float cur = sizes.empty() ? s.fontSize : sizes.back();
                        // A percentage is taken of the label's font size, not of the enclosing
                        // size: with a base of 20, 50% inside a size of 40 gives 10.
                        sizes.push_back(pct ? s.fontSize * sz / 100.0f : sz);
                        (void)cur;
                        break;
                    }
                    case TagKind::EndSize:
                        if (!sizes.empty()) sizes.pop_back();
                        break;
                    case TagKind::None: known = false; break;
                }
                if (known) {
                    // Tag characters keep their entries so that indices still match the source.
                    // They carry the size in force after the tag, which BreakLines can use for a
                    // line with nothing visible.
                    for (size_t k = i; k <= end; ++k) {
                        Char& ch = m_Chars[k];
                        ch = Char{};
                        ch.cp = cps[k];
                        ch.tag = true;
                        ch.size = sizes.empty() ? s.fontSize : sizes.back();
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        // An unrecognised tag also arrives here: its '<' becomes an ordinary character and
        // scanning goes on with the next one.
        Char& ch = m_Chars[i];
        ch = Char{};
        ch.cp = cps[i];
        ch.bold = s.bold || bold > 0;
        ch.underline = underline > 0;
        ch.size = sizes.empty() ? s.fontSize : sizes.back();
        ch.color = colors.empty() ? baseColor : colors.back();
        ++i;
    }
}

// Fills in advances and glyph boxes, scaling the font's advance by each character's size. Tags and
// line-end characters keep an advance of zero. Characters the font cannot supply are listed once
// each in m_Missing.
void TextGenerator::Measure(const TextGenerationSettings& s) {
    m_Missing.clear();
    for (Char& c : m_Chars) {
        if (c.tag || c.cp == U'\n' || c.cp == U'\r') continue;
        GlyphMetrics gm;
        if (s.font && s.font->GetGlyph(c.cp, c.bold, gm)) {
            c.advance = gm.advance * c.size;
            // A glyph with an empty box still advances the pen but gets no quad.
            c.hasGlyph = gm.size.x > 0 && gm.size.y > 0;
            c.glyph.bearing = gm.bearing;
            c.glyph.size = gm.size;
            c.glyph.uv = gm.uv;
            continue;
        }
        if (IsSpace(c.cp)) {
            // Spaces the font lacks get a fixed width: at size 24, 6 for an ordinary one and 24
            // for the ideographic space.
            c.advance = c.size * (c.cp == 0x3000 ? 1.0f : 0.25f);
            continue;
        }
        // Not showable now: keep its room so the layout does not collapse, draw nothing.
        c.advance = c.size * 0.5f;
        if (m_Missing.find(c.cp) == std::u32string::npos) m_Missing.push_back(c.cp);
    }
}

// Fills lines greedily, wrapping when the next visible character would pass the box width. Lines
// are half-open ranges of m_Chars, and a newline belongs to neither of the lines it separates. A
// box width of zero or less turns wrapping off.
void TextGenerator::BreakLines(const TextGenerationSettings& s, bool wrapAllowed) {
    m_RawLines.clear();
    const int n = static_cast<int>(m_Chars.size());
    const float maxW = s.extents.x;
    const bool wrap = wrapAllowed && s.horizontalOverflow == HorizontalWrapMode::Wrap && maxW > 0;
    auto push = [&](int start, int end) {
        Line l;
        l.start = start;
        l.end = end;
        float w = 0, trailing = 0;
        for (int k = start; k < end; ++k) {
            const Char& c = m_Chars[static_cast<size_t>(k)];
            if (c.tag || c.cp == U'\r') continue;
            w += c.advance;
            trailing = IsSpace(c.cp) ? trailing + c.advance : 0.0f;
            l.maxSize = std::max(l.maxSize, c.size);
        }
        // Trailing spaces are left out of the width, so they do not shift centred or right-aligned
        // text.
        l.width = w - trailing;
        // A line with no measured characters still needs a height, so it borrows the size at its
        // start, then that of the last character, then the label's own.
        if (l.maxSize <= 0)
            l.maxSize = start < n ? m_Chars[static_cast<size_t>(start)].size
                                  : (n > 0 ? m_Chars[static_cast<size_t>(n - 1)].size : s.fontSize);
        if (l.maxSize <= 0) l.maxSize = s.fontSize;
        m_RawLines.push_back(l);
    };
    int lineStart = 0;
    float width = 0;
    int lastBreak = -1;  // where a new line may start
    bool hasContent = false;
    char32_t prevVisible = 0;
    int i = 0;
    while (i < n) {
        const Char& c = m_Chars[static_cast<size_t>(i)];
        if (c.tag || c.cp == U'\r') {
            ++i;
            continue;
        }
        if (c.cp == U'\n') {
            push(lineStart, i);
            lineStart = i + 1;
            width = 0;
            lastBreak = -1;
            hasContent = false;
            prevVisible = 0;
            ++i;
            continue;
        }
        // Spaces do not cause a wrap themselves; they may run past the edge, and the next visible
        // character moves down.
        if (IsSpace(c.cp)) {
            width += c.advance;
            lastBreak = i + 1;
            prevVisible = c.cp;
            ++i;
            continue;
        }
        // Requiring content puts at least one visible character on a wrapped line. Without that, a
        // box narrower than a glyph would make the loop repeat forever. The small margin absorbs
        // rounding.
        if (wrap && hasContent && width + c.advance > maxW + 1e-3f) {
            int brk;
            if (IsCjk(c.cp) || (prevVisible && IsCjk(prevVisible)))
                brk = i;
            else
                brk = lastBreak > lineStart ? lastBreak : i;
            push(lineStart, brk);
            lineStart = brk;
            width = 0;
            hasContent = false;
            lastBreak = -1;
            prevVisible = 0;
            // Characters between the break and i now belong to the new line, so its width and
            // break state are rebuilt from them; in that example 'c' contributes 10.
            for (int k = brk; k < i; ++k) {
                const Char& b = m_Chars[static_cast<size_t>(k)];
                if (b.tag || b.cp == U'\r') continue;
                width += b.advance;
                if (IsSpace(b.cp)) {
                    lastBreak = k + 1;
                } else {
                    hasContent = true;
                    if (IsCjk(b.cp)) lastBreak = k + 1;
                }
                prevVisible = b.cp;
            }
            continue;  // char i again, on the new line
        }
        width += c.advance;
        hasContent = true;
        if (IsCjk(c.cp)) lastBreak = i + 1;
        prevVisible = c.cp;
        ++i;
    }
    // The last line is added even when empty, so empty text has one line and a final newline opens
    // another.
    push(lineStart, n);
}

// Converts lines to coordinates relative to the pivot, with y pointing up and lines running
// downwards from the top.
void TextGenerator::Place(const TextGenerationSettings& s) {
    m_Lines.clear();
    m_Quads.clear();
    m_Underlines.clear();
    const float lineHeightEm = s.font ? s.font->lineHeight() : 1.2f;
    const float ascenderEm = s.font ? s.font->ascender() : 0.95f;
    auto heightOf = [&](const Line& l) { return l.maxSize * lineHeightEm * s.lineSpacing; };

    size_t kept = m_RawLines.size();
    float total = 0;
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        for (const Line& l : m_RawLines) {
            float h = heightOf(l);
            // Truncation works on whole lines and stops at the first that does not fit, so even a
            // single line is dropped if the box is too low.
            if (total + h > s.extents.y + 1e-3f) break;
            total += h;
            ++kept;
        }
    } else {
        for (const Line& l : m_RawLines) total += heightOf(l);
    }
    // Counts entries up to the first dropped line, tags and newlines included.
    m_VisibleCount = kept == m_RawLines.size() ? static_cast<int>(m_Chars.size()) : m_RawLines[kept].start;

    // The alignment value splits into a row and a column of three steps each: 4 gives 1 and 1, the
    // centre both ways.
    const int row = static_cast<int>(s.alignment) / 3;
    const int col = static_cast<int>(s.alignment) % 3;
    const float xMin = -s.pivot.x * s.extents.x;
    const float yMax = (1.0f - s.pivot.y) * s.extents.y;
    // Each row step moves the block down by half the free height. With height 100, pivot 0.5 and
    // 40 of text, the top is at 50, 20 or -10.
    float top = yMax - (s.extents.y - total) * 0.5f * static_cast<float>(row);
    float maxWidth = 0;
    for (size_t li = 0; li < kept; ++li) {
        const Line& l = m_RawLines[li];
        float h = heightOf(l);
        UILineInfo info;
        info.startCharIdx = l.start;
        info.height = h;
        info.topY = top;
        m_Lines.push_back(info);
        maxWidth = std::max(maxWidth, l.width);
        // Extra line spacing is split evenly above and below. At size 20 with line height 1.2,
        // ascender 0.95 and spacing 1.5, the line is 36 high and the baseline lies 19 + 6 = 25
        // below its top.
        float baseline = top - l.maxSize * ascenderEm - (h - l.maxSize * lineHeightEm) * 0.5f;
        float pen = xMin + (s.extents.x - l.width) * 0.5f * static_cast<float>(col);
        bool inUnderline = false;
        for (int k = l.start; k < l.end; ++k) {
            const Char& c = m_Chars[static_cast<size_t>(k)];
            if (c.tag || c.cp == U'\r') continue;
            if (c.hasGlyph) {
                TextQuad q;
                // The bearing's y is the glyph's top above the baseline, so subtracting its height
                // gives the bottom edge.
                q.min = Vector2(pen + c.glyph.bearing.x * c.size, baseline + (c.glyph.bearing.y - c.glyph.size.y) * c.size);
                q.max = q.min + c.glyph.size * c.size;
                q.uv = c.glyph.uv;
                q.color = c.color;
                q.bold = c.bold;
                m_Quads.push_back(q);
            }
            if (c.underline) {
                float y = baseline - c.size * 0.12f;
                float thick = std::max(1.0f, c.size * 0.06f);
                // Neighbouring characters of one colour extend a single bar, which keeps the
                // height and thickness of its first character. The flag starts false on each line,
                // so a bar cannot continue from the line above.
                if (inUnderline && m_Underlines.back().color == c.color) {
                    m_Underlines.back().max.x = pen + c.advance;
                } else {
                    TextUnderline u;
                    u.min = Vector2(pen, y - thick);
                    u.max = Vector2(pen + c.advance, y);
                    u.color = c.color;
                    m_Underlines.push_back(u);
                }
                inUnderline = true;
            } else {
                inUnderline = false;
            }
            pen += c.advance;
        }
        top -= h;
    }
    // Covers only the kept lines, which is why the measuring methods below turn truncation off.
    m_Size = Vector2(maxWidth, total);
}

void TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    Parse(text, s);
    Measure(s);
    BreakLines(s, true);
    Place(s);
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(text, s);
    return m_Size.x;
}

// The wrap mode is left as given, so the height answers for the width in the settings.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Populate(text, s);
    return m_Size.y;
}

// Takes the text left after Parse has marked the tags; no font is needed. Unrecognised tags stay
// in the result. Removal relies on richText being on in default-constructed settings.
std::string TextGenerator::StripTags(std::string_view text) {
    TextGenerator g;
    TextGenerationSettings s;
    g.Parse(text, s);
    std::string out;
    for (const Char& c : g.m_Chars)
        if (!c.tag) Utf8::Append(out, c.cp);
    return out;
}

}  // namespace eng
