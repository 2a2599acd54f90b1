#pragma once
// eng::FontAtlasTextFont: the glyph source of canvas text over a FontAtlas of the font module (the
// engine's default atlas unless one is given).
#include "engine/ui/ITextFont.h"

namespace eng {

class FontAtlas;

class FontAtlasTextFont : public ITextFont {
public:
    // Null: the running engine's default atlas (looked up on every use).
    explicit FontAtlasTextFont(FontAtlas* atlas = nullptr) : m_Atlas(atlas) {}

    FontAtlas& atlas() const;
    // The shared source over the default atlas.
    static FontAtlasTextFont& Default();

    bool GetGlyph(char32_t codepoint, bool bold, GlyphMetrics& out) override;
    float ascender() const override;
    float descender() const override;
    float lineHeight() const override;
    const Texture* atlasTexture() const override;
    uint64_t atlasGeneration() const override;
    bool SolidUv(Vector4& uv) const override;
    bool TryAddCharacters(std::u32string_view characters, bool bold, std::u32string* missing) override;
    void ClearDynamicData() override;

private:
    FontAtlas* m_Atlas;
};

}  // namespace eng
