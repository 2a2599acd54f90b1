/*
 * Opens font bytes with FreeType, converts the face's metrics to ems and answers codepoint
 * lookups. LoadFont reads the file from the resource store and passes the bytes to FromBytes,
 * which opens the face on the library held by Library() and keeps bytes and face together in the
 * Font. The loader registers itself during static initialisation, keyed by the .ttf and .otf
 * extensions.
 */
#include "engine/text/Font.h"

#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "engine/text/FontAtlas.h"

namespace eng {

MR_DEFINE_TYPE(Font)

namespace {
// The process's FreeType library (fonts of every engine share it).
FT_Library Library() {
    // Built once, on the first call: if FreeType fails to start, lib stays null and every later
    // call returns null too.
    struct Holder {
        FT_Library lib = nullptr;
        Holder() {
            if (FT_Init_FreeType(&lib) != 0) {
                lib = nullptr;
                return;
            }
            // FontAtlas renders its distance fields through this library, so the spread has to be
            // set before any glyph is drawn.
            FT_Int spread = FontAtlas::kSpread;
            FT_Property_Set(lib, "sdf", "spread", &spread);
            FT_Property_Set(lib, "bsdf", "spread", &spread);
        }
        ~Holder() {
            if (lib) FT_Done_FreeType(lib);
        }
    };
    static Holder holder;
    return holder.lib;
}
}  // namespace

Font::Font() = default;
Font::~Font() {
    if (m_Face) FT_Done_Face(static_cast<FT_Face>(m_Face));
}

std::shared_ptr<Font> Font::FromBytes(std::string bytes, std::string& error) {
    FT_Library lib = Library();
    if (!lib) {
        error = "FreeType could not be started";
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    // FreeType does not copy a memory font, so the bytes must reach their final place before the
    // face opens and stay unchanged until FT_Done_Face.
    font->m_Bytes = std::move(bytes);
    FT_Face face = nullptr;
    FT_Error e = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(font->m_Bytes.data()),
                                    static_cast<FT_Long>(font->m_Bytes.size()), 0, &face);
    if (e != 0 || !face) {
        error = "not a font FreeType can read (error " + std::to_string(e) + ")";
        return nullptr;
    }
    font->m_Face = face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // Turns font units into ems: 1536 of 2048 units gives 0.75. A face that reports no em size is
    // divided by 1000 instead.
    float upem = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    font->m_Ascender = static_cast<float>(face->ascender) / upem;
    font->m_Descender = static_cast<float>(face->descender) / upem;
    font->m_LineHeight = static_cast<float>(face->height) / upem;
    // The descender is negative, so subtracting it adds its depth: 0.75 - (-0.25) gives 1.0.
    if (font->m_LineHeight <= 0) font->m_LineHeight = font->m_Ascender - font->m_Descender;
    font->m_Family = face->family_name ? face->family_name : "";
    font->m_Bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    return font;
}

uint32_t Font::GlyphIndex(char32_t codepoint) const {
    if (!m_Face) return 0;
    return FT_Get_Char_Index(static_cast<FT_Face>(m_Face), static_cast<FT_ULong>(codepoint));
}

bool Font::HasCharacter(char32_t codepoint) const {
    return GlyphIndex(codepoint) != 0;
}

namespace {
std::shared_ptr<Asset> LoadFont(const std::string&, const std::string& file, const TypeInfo&,
                                std::string& error) {
    std::string bytes;
    if (!Resources::store().ReadFile(file, bytes, &error)) return nullptr;
    std::string why;
    std::shared_ptr<Font> f = Font::FromBytes(std::move(bytes), why);
    if (!f) error = "Font '" + file + "': " + why;
    return f;
}

const bool s_FontLoader = [] {
    ResourceStore::RegisterLoader(Font::StaticType(), {".ttf", ".otf"}, LoadFont);
    return true;
}();
}  // namespace

}  // namespace eng
