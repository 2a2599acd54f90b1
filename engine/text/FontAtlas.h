#pragma once
// eng::FontAtlas: glyphs of a chain of fonts (regular, bold, fallbacks for characters the first faces
// lack, such as kana and kanji) rasterised on demand as signed distance fields into one dynamic
// single-channel texture. Distance fields scale to any text size and give outlines and bold for free
// in the text shader: 0.5 is the glyph's edge, values above are inside.
//
// Glyph metrics are in ems. Adding characters can fail when the atlas is full (TryAddCharacters says
// which); Clear() empties it, after which text built earlier must be laid out again (generation()).
//
//   eng::FontAtlas& atlas = eng::FontAtlas::Default();   // DejaVu Sans (+ Bold), VL Gothic fallback
//   eng::GlyphInfo g;
//   if (atlas.GetGlyph(U'あ', false, g)) ...
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Font;
class Texture2D;

// One glyph, in ems.
struct GlyphInfo {
    float advance = 0.0f;   // pen movement to the next glyph
    Vector2 bearing{0.0f};  // left and top edge of the quad relative to the pen on the baseline
    Vector2 size{0.0f};     // quad size (0 for blanks such as spaces)
    Vector4 uv{0.0f};       // atlas rectangle u0, v0 (bottom-left), u1, v1 (top-right)
};

class FontAtlas {
public:
    // Glyphs are rasterised at this many pixels per em, with this many pixels of distance range.
    static constexpr int kPixelsPerEm = 40;
    static constexpr int kSpread = 6;

    explicit FontAtlas(int width = 1024, int height = 1024);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The running engine's atlas over the built-in fonts.
    static FontAtlas& Default();

    // The faces glyphs are taken from: regular first (bold when asked and present), then each fallback.
    void SetFonts(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold,
                  std::vector<std::shared_ptr<Font>> fallbacks);
    const std::shared_ptr<Font>& regular() const { return m_Regular; }

    // The glyph of a character, added to the atlas when new. False when no face has it, or there is no
    // room left for it.
    bool GetGlyph(char32_t codepoint, bool bold, GlyphInfo& out);
    // Adds the glyphs of every character; false when some could not be added (listed in `missing`,
    // each once, when given).
    bool TryAddCharacters(std::u32string_view characters, bool bold = false,
                          std::u32string* missing = nullptr);
    bool TryAddCharacters(std::string_view utf8, bool bold = false, std::u32string* missing = nullptr);
    // Empties the atlas.
    void Clear();
    // Changes on Clear (glyph coordinates handed out before are no longer valid).
    uint64_t generation() const { return m_Generation; }
    int glyphCount() const { return static_cast<int>(m_Glyphs.size()); }

    // Line metrics of the regular font, in ems.
    float ascender() const;
    float descender() const;
    float lineHeight() const;
    // A small always-inside area of the atlas (underlines, strikes, solid boxes).
    Vector4 solidUv() const;

    const std::shared_ptr<Texture2D>& texture() const { return m_Texture; }

private:
    struct Entry {
        GlyphInfo info;
        bool ok = false;
    };
    // Finds room for a w×h block; false when full.
    bool Allocate(int w, int h, int& x, int& y);
    bool Rasterise(const Font& font, uint32_t glyphIndex, GlyphInfo& out);
    void Reset();

    std::shared_ptr<Texture2D> m_Texture;
    std::shared_ptr<Font> m_Regular, m_Bold;
    std::vector<std::shared_ptr<Font>> m_Fallbacks;
    std::unordered_map<uint64_t, Entry> m_Glyphs;  // by (bold, codepoint)
    int m_PenX = 0, m_PenY = 0, m_RowHeight = 0;
    uint64_t m_Generation = 1;
};

}  // namespace eng
