#pragma once
// eng::TextGenerator: lays out canvas text. Given the text and its settings (font, size, alignment,
// wrapping, the box) it computes the lines, how many characters fit, and the glyph quads with their
// colours. Rich-text tags (with richText on): <b>…</b>, <i>…</i> (kept, drawn upright), <u>…</u>
// (underline), <color=#RRGGBB[AA]> / <color=name> / <color="name">…</color>, <size=N> or <size=N%>
// …</size>; an unknown or malformed tag is shown as written.
//
// Indices (line starts, character counts) count Unicode code points of the text as given, tags
// included (tags take no room). Lines wrap at spaces, and between characters of Japanese and Chinese
// text; a word wider than the box is split. With vertical truncation only whole lines that fit the box
// are kept.
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ITextFont;

// Where text sits in its box (rows: upper, middle, lower; columns: left, center, right).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
// Whether lines wrap at the box's width.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// Whether lines below the box are dropped.
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    ITextFont* font = nullptr;
    float fontSize = 36.0f;
    bool bold = false;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    Vector2 extents{0.0f};        // the box's size
    Vector2 pivot{0.5f, 0.5f};    // the box's origin as fractions of its size (the RectTransform pivot)
    Color color = Color::White();
};

// One laid-out line.
struct UILineInfo {
    int startCharIdx = 0;  // code point index of its first character
    float height = 0.0f;   // line height
    float topY = 0.0f;     // top edge in the box's space
};

// One glyph to draw.
struct TextQuad {
    Vector2 min{0.0f}, max{0.0f};
    Vector4 uv{0.0f};
    Color32 color;
    bool bold = false;
};

// One underline stroke.
struct TextUnderline {
    Vector2 min{0.0f}, max{0.0f};
    Color32 color;
};

class TextGenerator {
public:
    // Lays the text out; the results below stay valid until the next call.
    void Populate(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UILineInfo>& lines() const { return m_Lines; }
    int lineCount() const { return static_cast<int>(m_Lines.size()); }
    // Code points in the text (tags included).
    int characterCount() const { return static_cast<int>(m_Chars.size()); }
    // Characters on the lines that are kept (all of them unless lines were truncated).
    int characterCountVisible() const { return m_VisibleCount; }
    const std::vector<TextQuad>& quads() const { return m_Quads; }
    const std::vector<TextUnderline>& underlines() const { return m_Underlines; }
    // Characters the font could not show (missing glyphs or a full atlas), each once.
    const std::u32string& missingCharacters() const { return m_Missing; }
    // Size of the laid-out text (widest line, height of the kept lines).
    Vector2 size() const { return m_Size; }

    // The width of the text without wrapping, and the height when wrapped at the settings' width.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    // The text with its rich-text tags removed (as the generator would show it).
    static std::string StripTags(std::string_view text);
    // A colour of a <color=…> tag value ("#RRGGBB", "#RRGGBBAA", a name, quotes allowed).
    static bool ParseColor(std::string_view value, Color& out);

private:
    struct Char {
        char32_t cp = 0;
        bool tag = false;
        bool bold = false;
        bool underline = false;
        float size = 0.0f;
        Color32 color;
        float advance = 0.0f;
        bool hasGlyph = false;
        struct {
            Vector2 bearing, size;
            Vector4 uv;
        } glyph;
    };
    struct Line {
        int start = 0, end = 0;  // [start, end) of m_Chars, newline excluded
        float width = 0.0f;
        float maxSize = 0.0f;
    };

    void Parse(std::string_view text, const TextGenerationSettings& s);
    void Measure(const TextGenerationSettings& s);
    void BreakLines(const TextGenerationSettings& s, bool wrap);
    void Place(const TextGenerationSettings& s);

    std::vector<Char> m_Chars;
    std::vector<Line> m_RawLines;
    std::vector<UILineInfo> m_Lines;
    std::vector<TextQuad> m_Quads;
    std::vector<TextUnderline> m_Underlines;
    std::u32string m_Missing;
    std::u32string m_Scratch;
    int m_VisibleCount = 0;
    Vector2 m_Size{0.0f};
};

}  // namespace eng
