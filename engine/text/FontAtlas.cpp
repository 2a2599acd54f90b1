/*
 * Turns characters into distance-field rectangles packed in one texture, caching each result by
 * codepoint and weight. A GetGlyph miss walks the font chain, and Rasterise renders the first
 * face's glyph that exists, takes room from Allocate and copies the pixels in. Space is handed out
 * by a pen that only moves forward, so single glyphs are not evicted; Clear wipes everything and
 * raises the generation. Callers holding old coordinates must compare that generation before using
 * them.
 */
#include "engine/text/FontAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
constexpr int kPadding = 1;
constexpr int kSolidSize = 4;  // the always-inside block at the atlas's origin

// Bold occupies bit 32, above any 32-bit codepoint, so the weights cannot collide: bold 'A' is
// 0x100000041, regular 'A' is 0x41.
uint64_t Key(char32_t cp, bool bold) {
    return (static_cast<uint64_t>(bold) << 32) | static_cast<uint64_t>(cp);
}

// Decodes UTF-8 (malformed bytes give U+FFFD).
void DecodeUtf8(std::string_view s, std::u32string& out) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        // The lead byte's high bits give the sequence length, 0 meaning it cannot start one. Bytes
        // C3 A9 give n = 2, then (3 << 6) | 0x29 = 0xE9. A bad or cut-off sequence advances by one
        // byte, so decoding resumes at the very next byte.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
        } else {
            cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
            bool ok = true;
            for (size_t k = 1; k < n; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc >> 6) != 2) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (!ok) cp = 0xFFFD;
            i += ok ? n : 1;
        }
        out.push_back(cp);
    }
}
}  // namespace

FontAtlas::FontAtlas(int width, int height) {
    // The minimum of 16 keeps the 4x4 solid block that Reset writes inside the texture whatever
    // size is asked for.
    m_Texture = std::make_shared<Texture2D>(std::max(width, 16), std::max(height, 16), TextureFormat::Alpha8);
    m_Texture->SetName("FontAtlas");
    m_Texture->SetWrapMode(TextureWrapMode::Clamp);
    m_Texture->SetFilterMode(FilterMode::Bilinear);
    Reset();
}

FontAtlas::~FontAtlas() = default;

FontAtlas& FontAtlas::Default() {
    if (RenderSystem* rs = RenderSystem::Current()) return rs->fontAtlas();
    // Without a running render system, callers share an atlas that starts with no fonts: lookups
    // fail and the line metrics are the built-in defaults until SetFonts is called.
    static FontAtlas fallback;
    return fallback;
}

void FontAtlas::SetFonts(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold,
                         std::vector<std::shared_ptr<Font>> fallbacks) {
    m_Regular = std::move(regular);
    m_Bold = std::move(bold);
    m_Fallbacks = std::move(fallbacks);
    // Cached glyphs, and cached misses, came from the old chain, so both must go.
    Clear();
}

void FontAtlas::Reset() {
    std::vector<uint8_t>& px = m_Texture->mutableData();
    std::fill(px.begin(), px.end(), 0);
    int w = m_Texture->width();
    for (int y = 0; y < kSolidSize; ++y)
        for (int x = 0; x < kSolidSize; ++x)
            px[static_cast<size_t>(y * w + x)] = 255;
    m_PenX = kSolidSize + kPadding;
    m_PenY = 0;
    m_RowHeight = kSolidSize;
    m_Glyphs.clear();
    m_Texture->Apply();
}

void FontAtlas::Clear() {
    Reset();
    ++m_Generation;
}

Vector4 FontAtlas::solidUv() const {
    float w = static_cast<float>(m_Texture->width()), h = static_cast<float>(m_Texture->height());
    // Inset by one texel on each side, so bilinear sampling at the edges still blends only
    // full-value texels. At width 1024, u runs from 1/1024 to 3/1024.
    return {1.0f / w, 1.0f / h, (kSolidSize - 1.0f) / w, (kSolidSize - 1.0f) / h};
}

float FontAtlas::ascender() const {
    return m_Regular ? m_Regular->ascender() : 0.8f;
}
float FontAtlas::descender() const {
    return m_Regular ? m_Regular->descender() : -0.2f;
}
float FontAtlas::lineHeight() const {
    return m_Regular ? m_Regular->lineHeight() : 1.2f;
}

// Packs blocks left to right in rows as tall as their tallest block. After Reset the pen is at (5,
// 0); a 30x40 glyph lands there and moves it to x = 36, and the next row starts at y = 41. The
// one-texel padding keeps filtering from mixing neighbours.
bool FontAtlas::Allocate(int w, int h, int& x, int& y) {
    int tw = m_Texture->width(), th = m_Texture->height();
    if (w > tw || h > th) return false;
    if (m_PenX + w > tw) {
        m_PenY += m_RowHeight + kPadding;
        m_PenX = 0;
        m_RowHeight = 0;
    }
    if (m_PenY + h > th) return false;
    x = m_PenX;
    y = m_PenY;
    m_PenX += w + kPadding;
    m_RowHeight = std::max(m_RowHeight, h);
    return true;
}

bool FontAtlas::Rasterise(const Font& font, uint32_t glyphIndex, GlyphInfo& out) {
    FT_Face face = static_cast<FT_Face>(font.face());
    if (!face) return false;
    if (FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm) != 0) return false;
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    const float em = static_cast<float>(kPixelsPerEm);
    out = GlyphInfo{};
    // FreeType advances are in 1/64 pixel: 1600 / 64 = 25 pixels, and 25 / 40 = 0.625 em.
    out.advance = static_cast<float>(slot->advance.x) / 64.0f / em;
    bool blank = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0;
    // Spaces succeed with their advance and a zero size, using no atlas room.
    if (blank) return true;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w == 0 || h == 0) return true;
    int x = 0, y = 0;
    if (!Allocate(w, h, x, y)) return false;
    std::vector<uint8_t>& px = m_Texture->mutableData();
    int tw = m_Texture->width();
    for (int row = 0; row < h; ++row) {
        // Bitmap rows run top to bottom; the texture's rows bottom to top.
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        // For h = 3 at y = 10, source row 0 goes to texture row 12 and row 2 to row 10.
        int dstRow = y + (h - 1 - row);
        std::memcpy(&px[static_cast<size_t>(dstRow * tw + x)], src, static_cast<size_t>(w));
    }
    m_Texture->Apply();
    float fw = static_cast<float>(m_Texture->width()), fh = static_cast<float>(m_Texture->height());
    out.bearing = {static_cast<float>(slot->bitmap_left) / em, static_cast<float>(slot->bitmap_top) / em};
    out.size = {static_cast<float>(w) / em, static_cast<float>(h) / em};
    out.uv = {static_cast<float>(x) / fw, static_cast<float>(y) / fh, static_cast<float>(x + w) / fw,
              static_cast<float>(y + h) / fh};
    return true;
}

bool FontAtlas::GetGlyph(char32_t codepoint, bool bold, GlyphInfo& out) {
    uint64_t key = Key(codepoint, bold);
    if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) {
        out = it->second.info;
        return it->second.ok;
    }
    const Font* chain[8];
    int n = 0;
    // Bold falls through to the regular face when there is no bold one or it lacks the character;
    // the result is still cached under the bold key. Fallbacks beyond eight faces in total are not
    // consulted.
    if (bold && m_Bold) chain[n++] = m_Bold.get();
    if (m_Regular) chain[n++] = m_Regular.get();
    for (const auto& f : m_Fallbacks)
        if (f && n < 8) chain[n++] = f.get();
    Entry e;
    for (int i = 0; i < n && !e.ok; ++i) {
        uint32_t gi = chain[i]->GlyphIndex(codepoint);
        if (gi == 0) continue;
        if (!Rasterise(*chain[i], gi, e.info)) {
            // No room (or a broken glyph): not remembered, so a later Clear can make room.
            out = GlyphInfo{};
            return false;
        }
        e.ok = true;
    }
    // A character that no face has is remembered with ok false, so later requests skip the chain
    // until Clear.
    m_Glyphs.emplace(key, e);
    out = e.info;
    return e.ok;
}

bool FontAtlas::TryAddCharacters(std::u32string_view characters, bool bold, std::u32string* missing) {
    bool all = true;
    for (char32_t c : characters) {
        if (c == U'\n' || c == U'\r' || c == U'\t') continue;
        GlyphInfo g;
        if (!GetGlyph(c, bold, g)) {
            // Keeps going after a failure so the remaining characters are still added. New entries
            // are appended to whatever missing already holds.
            all = false;
            if (missing && missing->find(c) == std::u32string::npos) missing->push_back(c);
        }
    }
    return all;
}

bool FontAtlas::TryAddCharacters(std::string_view utf8, bool bold, std::u32string* missing) {
    std::u32string chars;
    DecodeUtf8(utf8, chars);
    return TryAddCharacters(std::u32string_view(chars), bold, missing);
}

}  // namespace eng
