#pragma once
// eng::Font: a typeface from the resource store (".ttf" or ".otf", read with FreeType):
// Resources::Load<Font>("Fonts/DejaVuSans"). The font files are copied from the system's fonts into the
// build's generated assets (DejaVu Sans, DejaVu Sans Bold, VL Gothic for kana and kanji).
// Glyphs are drawn into a FontAtlas; line metrics are in ems (multiply by the font size).
#include "engine/resources/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Font : public Asset {
    MR_TYPE(Font, Asset)
    Font();
    ~Font() override;

    // A font from font-file bytes; null with the reason when FreeType cannot read them.
    static std::shared_ptr<Font> FromBytes(std::string bytes, std::string& error);

    // Whether the typeface has a glyph for the character.
    bool HasCharacter(char32_t codepoint) const;
    // The glyph index of a character (0: none).
    uint32_t GlyphIndex(char32_t codepoint) const;
    // Baseline to the top of tall glyphs, baseline to the bottom of descenders (negative), baseline to
    // baseline; in ems.
    float ascender() const { return m_Ascender; }
    float descender() const { return m_Descender; }
    float lineHeight() const { return m_LineHeight; }
    const std::string& familyName() const { return m_Family; }
    bool isBold() const { return m_Bold; }

    // The FreeType face (FT_Face) for the atlas.
    void* face() const { return m_Face; }

private:
    std::string m_Bytes;  // the face reads from here while it lives
    void* m_Face = nullptr;
    float m_Ascender = 0.8f;
    float m_Descender = -0.2f;
    float m_LineHeight = 1.2f;
    std::string m_Family;
    bool m_Bold = false;
};

}  // namespace eng
