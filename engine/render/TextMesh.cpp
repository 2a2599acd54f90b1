/*
 * Turns a string into a mesh of textured quads and hands it to the render collector. The setters
 * only mark the layout as out of date. The work happens in Rebuild, which runs when the text is
 * drawn, measured or explicitly updated, and is skipped while the text and the shared glyph atlas
 * are unchanged. Rebuild lets the text generator lay out in its own units, then scales the quads
 * to world units and derives the bounds. Outline settings are read at draw time, so they never
 * cause a new layout.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/RenderCollector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/Reflect.h"
#include "engine/text/FontAtlas.h"
#include "engine/ui/ITextFont.h"
#include "engine/ui/TextGenerator.h"

#include <algorithm>

namespace eng {

// The listed fields are the settings; the mesh, bounds and text size are derived from them by
// Rebuild.
MR_DEFINE_TYPE(TextMesh, m_Text, m_Color, m_FontSize, m_OutlineWidth, m_OutlineColor, m_Alignment, m_Size,
               m_RichText, m_Bold, m_LineSpacing)

namespace {
// Layout runs in tenths of a world unit, so a font size is a number of them per em.
constexpr float kWorldPerLayoutUnit = 0.1f;

// The atlas seen through the canvas text layout's font interface.
class AtlasFont : public ITextFont {
public:
    explicit AtlasFont(FontAtlas& atlas) : m_Atlas(atlas) {}
    // Leaves out untouched and returns false when the atlas cannot supply the glyph.
    bool GetGlyph(char32_t codepoint, bool bold, GlyphMetrics& out) override {
        GlyphInfo g;
        if (!m_Atlas.GetGlyph(codepoint, bold, g)) return false;
        out.advance = g.advance;
        out.bearing = g.bearing;
        out.size = g.size;
        out.uv = g.uv;
        return true;
    }
    float ascender() const override { return m_Atlas.ascender(); }
    float descender() const override { return m_Atlas.descender(); }
    float lineHeight() const override { return m_Atlas.lineHeight(); }
    const Texture* atlasTexture() const override { return m_Atlas.texture().get(); }

private:
    FontAtlas& m_Atlas;
};
}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// TextGenerator, and the unique_ptr member needs the complete type to delete it.
TextMesh::TextMesh() = default;
TextMesh::~TextMesh() = default;

// Setting the same text again is free, so callers may do it every frame.
void TextMesh::SetText(std::string text) {
    if (text == m_Text) return;
    m_Text = std::move(text);
    m_Dirty = true;
}
void TextMesh::SetColor(const Color& c) {
    if (c == m_Color) return;
    m_Color = c;
    m_Dirty = true;
}
void TextMesh::SetFontSize(float size) {
    if (size == m_FontSize) return;
    m_FontSize = size;
    m_Dirty = true;
}
void TextMesh::SetAlignment(Alignment a) {
    if (a == m_Alignment) return;
    m_Alignment = a;
    m_Dirty = true;
}
void TextMesh::SetSize(const Vector2& s) {
    if (s == m_Size) return;
    m_Size = s;
    m_Dirty = true;
}
void TextMesh::SetRichText(bool on) {
    if (on == m_RichText) return;
    m_RichText = on;
    m_Dirty = true;
}

// A new atlas generation counts as a change too, since the texture coordinates stored in the
// vertices belong to the generation they were laid out with.
bool TextMesh::OutOfDate() const {
    return m_Dirty || m_AtlasGeneration != FontAtlas::Default().generation();
}

void TextMesh::ForceMeshUpdate() {
    if (OutOfDate()) Rebuild();
}

// Lays out first if needed, so the size belongs to the current text.
Vector2 TextMesh::textBounds() {
    if (OutOfDate()) Rebuild();
    return m_TextSize;
}

void TextMesh::Rebuild() {
    FontAtlas& atlas = FontAtlas::Default();
    ++m_LayoutCount;
    m_Dirty = false;
    m_AtlasGeneration = atlas.generation();
    m_Vertices.clear();
    m_Indices.clear();
    m_Missing.clear();
    AtlasFont font(atlas);
    TextGenerationSettings s;
    s.font = &font;
    s.fontSize = m_FontSize;
    s.bold = m_Bold;
    s.richText = m_RichText;
    // Clamped because the value can also come from serialized data: 12 becomes 8, lower right.
    s.alignment = static_cast<TextAnchor>(std::clamp(static_cast<int>(m_Alignment), 0, 8));
    bool wrap = m_Size.x > 0;
    s.horizontalOverflow = wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = m_LineSpacing;
    // World units to layout units: a box 5 units wide becomes 50, and a font size of 10 layout
    // units scales back to an em of 1 world unit.
    s.extents = m_Size / kWorldPerLayoutUnit;
    s.pivot = Vector2(0.5f, 0.5f);
    s.color = m_Color;
    if (!m_Generator) m_Generator = std::make_unique<TextGenerator>();
    TextGenerator& gen = *m_Generator;
    gen.Populate(m_Text, s);
    m_Missing = gen.missingCharacters();
    // The atlas may have been cleared to make room while laying out.
    m_AtlasGeneration = atlas.generation();

    // Adds four corners, starting at the minimum and going round by way of the upper left, and two
    // triangles sharing the diagonal. The second quad has base 4 and gets indices 4, 5, 6 and 4,
    // 6, 7.
    auto quad = [&](Vector2 mn, Vector2 mx, const Vector4& uv, const Color32& c) {
        mn *= kWorldPerLayoutUnit;
        mx *= kWorldPerLayoutUnit;
        uint32_t base = static_cast<uint32_t>(m_Vertices.size());
        m_Vertices.push_back({Vector3(mn.x, mn.y, 0), {uv.x, uv.y}, c});
        m_Vertices.push_back({Vector3(mn.x, mx.y, 0), {uv.x, uv.w}, c});
        m_Vertices.push_back({Vector3(mx.x, mx.y, 0), {uv.z, uv.w}, c});
        m_Vertices.push_back({Vector3(mx.x, mn.y, 0), {uv.z, uv.y}, c});
        m_Indices.insert(m_Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (const TextQuad& q : gen.quads())
        quad(q.min, q.max, q.uv, q.color);
    // Underlines take their texture coordinates from the same atlas, so they go into the same mesh
    // and draw call as the glyphs.
    Vector4 solid = atlas.solidUv();
    for (const TextUnderline& u : gen.underlines())
        quad(u.min, u.max, solid, u.color);

    // Starts from the first vertex, not from zero, so text lying away from the origin does not get
    // bounds stretched to it. Without vertices both corners stay at zero.
    Vector3 lo(0.0f), hi(0.0f);
    if (!m_Vertices.empty()) {
        lo = hi = m_Vertices.front().position;
        for (const DynamicVertex& v : m_Vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    // All vertices lie at z = 0, so a little depth keeps the box from being flat. Corners (-1, 0,
    // 0) and (3, 1, 0) give centre (1, 0.5, 0) and size (4, 1, 0.01).
    m_LocalBounds = Bounds((lo + hi) * 0.5f, hi - lo + Vector3(0, 0, 0.01f));
    m_TextSize = gen.size() * kWorldPerLayoutUnit;
}

Bounds TextMesh::bounds() const {
    return TransformBounds(m_LocalBounds, transform()->localToWorldMatrix());
}

void TextMesh::Collect(RenderCollector& out) {
    if (OutOfDate()) Rebuild();
    if (m_Indices.empty()) return;
    FontAtlas& atlas = FontAtlas::Default();
    uint32_t first =
        out.AddGeometry(m_Vertices.data(), m_Vertices.size(), m_Indices.data(), m_Indices.size());
    TextStyle style;
    style.outlineWidth = std::clamp(m_OutlineWidth, 0.0f, 1.0f);
    style.outlineColor = m_OutlineColor;
    const Matrix4x4& model = transform()->localToWorldMatrix();
    // The tint is white because the colours are already in the vertices. Depth is taken at the
    // object's origin, the translation column of the matrix.
    out.AddDynamic(*Shader::Find("Text"), MaterialAt(0), atlas.texture().get(), model, Color::White(), first,
                   static_cast<uint32_t>(m_Indices.size()), RenderQueue::Transparent, sortingOrder(),
                   out.DepthOf(Vector3(model[3])), &style);
}

}  // namespace eng
