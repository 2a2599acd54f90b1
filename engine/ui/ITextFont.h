#pragma once
// eng::ITextFont: what canvas text layout needs of a font: glyph metrics and atlas coordinates, line
// metrics, and the atlas texture. Sizes are in ems (multiply by the font size). The font module's
// fonts are reached through this interface (see UIFontAdapter), so layout can also be tested with a
// made-up font.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Texture;

// One glyph of a font, in ems.
struct GlyphMetrics {
    float advance = 0.0f;       // pen movement to the next glyph
    Vector2 bearing{0.0f};      // left edge and top edge of the quad relative to the pen on the baseline
    Vector2 size{0.0f};         // quad size (0 for blank glyphs)
    Vector4 uv{0, 0, 0, 0};     // atlas rectangle: u0, v0 (bottom-left), u1, v1 (top-right)
};

class ITextFont {
public:
    virtual ~ITextFont() = default;
    // The glyph of a character (bold face when asked); false when the font cannot show it now (no such
    // glyph in any face, or the atlas is full).
    virtual bool GetGlyph(char32_t codepoint, bool bold, GlyphMetrics& out) = 0;
    // Distance from the baseline up to the top of the tallest glyphs, and down (negative) to the lowest.
    virtual float ascender() const = 0;
    virtual float descender() const = 0;
    // Distance between the baselines of two lines.
    virtual float lineHeight() const = 0;
    // The atlas the glyph coordinates refer to (a signed-distance alpha texture).
    virtual const Texture* atlasTexture() const = 0;
    // Changes whenever earlier glyph coordinates stop being valid (the atlas was cleared or grew), so
    // texts lay themselves out again.
    virtual uint64_t atlasGeneration() const { return 0; }
    // An always-inside area of the atlas (underlines); false when the atlas has none.
    virtual bool SolidUv(Vector4& /*uv*/) const { return false; }
    // Adds the glyphs of every character to the atlas now; false when some could not be added (listed
    // in `missing`, each once, when given).
    // The default asks for each glyph in turn.
    virtual bool TryAddCharacters(std::u32string_view characters, bool bold, std::u32string* missing) {
        bool all = true;
        for (char32_t c : characters) {
            if (c == U'\n' || c == U'\r' || c == U'\t') continue;
            GlyphMetrics g;
            if (GetGlyph(c, bold, g)) continue;
            all = false;
            if (missing && missing->find(c) == std::u32string::npos) missing->push_back(c);
        }
        return all;
    }
    // Empties the atlas (every text lays itself out again); nothing for fonts without one.
    virtual void ClearDynamicData() {}
};

}  // namespace eng
