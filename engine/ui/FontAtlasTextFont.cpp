/*
 * Gives canvas text its glyphs by forwarding each request to the atlas that atlas() picks. No
 * metrics are kept here, so answers follow the atlas in use at the time of the call.
 */
#include "engine/ui/FontAtlasTextFont.h"

#include "engine/render/Texture2D.h"
#include "engine/text/FontAtlas.h"

namespace eng {

// A given atlas is borrowed, not owned, and must outlive this object.
FontAtlas& FontAtlasTextFont::atlas() const {
    return m_Atlas ? *m_Atlas : FontAtlas::Default();
}

FontAtlasTextFont& FontAtlasTextFont::Default() {
    static FontAtlasTextFont source;  // stateless: it looks the engine's atlas up on each call
    return source;
}

// The fields of out are overwritten even when the atlas returns false, so callers must check the
// result.
bool FontAtlasTextFont::GetGlyph(char32_t codepoint, bool bold, GlyphMetrics& out) {
    GlyphInfo g;
    bool ok = atlas().GetGlyph(codepoint, bold, g);
    out.advance = g.advance;
    out.bearing = g.bearing;
    out.size = g.size;
    out.uv = g.uv;
    return ok;
}

float FontAtlasTextFont::ascender() const {
    return atlas().ascender();
}
float FontAtlasTextFont::descender() const {
    return atlas().descender();
}
float FontAtlasTextFont::lineHeight() const {
    return atlas().lineHeight();
}
const Texture* FontAtlasTextFont::atlasTexture() const {
    return atlas().texture().get();
}
uint64_t FontAtlasTextFont::atlasGeneration() const {
    return atlas().generation();
}
bool FontAtlasTextFont::SolidUv(Vector4& uv) const {
    uv = atlas().solidUv();
    return true;
}
bool FontAtlasTextFont::TryAddCharacters(std::u32string_view characters, bool bold, std::u32string* missing) {
    return atlas().TryAddCharacters(characters, bold, missing);
}
// This empties the atlas itself, which affects everything else that draws from it.
void FontAtlasTextFont::ClearDynamicData() {
    atlas().Clear();
}

}  // namespace eng
