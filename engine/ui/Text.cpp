/*
 * Keeps a label's layout in step with its settings and turns that layout into mesh quads. Setters
 * that affect layout go through Changed, which drops the cached layout and marks the vertices
 * dirty; cachedTextGenerator then lays the text out again on demand. OnPopulateMesh reads that
 * layout and groups the quads into submeshes by drawing style. Measuring uses a second generator,
 * so asking for a preferred size leaves the drawn layout alone.
 */
#include "engine/ui/Text.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/FontAtlasTextFont.h"
#include "engine/ui/ITextFont.h"
#include "engine/ui/RectTransform.h"

namespace eng {

MR_DEFINE_TYPE(Text, m_Text, m_FontSize, m_FontStyle, m_RichText, m_Alignment, m_HorizontalOverflow,
               m_VerticalOverflow, m_LineSpacing, m_OutlineWidth, m_OutlineColor)

namespace {
ITextFont* EngineDefaultFont() {
    return &FontAtlasTextFont::Default();
}
Text::DefaultFontProvider s_DefaultFont = &EngineDefaultFont;
// Face thickening of bold runs, in units of the distance spread.
constexpr float kBoldDilate = 0.08f;
}  // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::SetDefaultFontProvider(DefaultFontProvider provider) {
    s_DefaultFont = provider;
}

ITextFont* Text::fontSource() const {
    if (m_Source) return m_Source.get();
    // The result is null when the provider has been set to null, so callers here check it before
    // use.
    return s_DefaultFont ? s_DefaultFont() : nullptr;
}

void Text::SetFontSource(std::shared_ptr<ITextFont> source) {
    m_Source = std::move(source);
    Changed();
}

// Needed after a change to anything GetGenerationSettings reads from this label's own fields;
// cachedTextGenerator cannot see such a change by itself.
void Text::Changed() {
    m_GeneratorValid = false;
    SetVerticesDirty();
}

void Text::SetText(std::string text) {
    if (m_Text == text) return;
    m_Text = std::move(text);
    Changed();
}
void Text::SetFontSize(float size) {
    if (m_FontSize == size) return;
    m_FontSize = size;
    Changed();
}
void Text::SetFontStyle(FontStyle style) {
    m_FontStyle = style;
    Changed();
}
void Text::SetSupportRichText(bool v) {
    m_RichText = v;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    m_Alignment = a;
    Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    m_HorizontalOverflow = m;
    Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    m_VerticalOverflow = m;
    Changed();
}
void Text::SetLineSpacing(float s) {
    m_LineSpacing = s;
    Changed();
}
void Text::SetOutlineWidth(float w) {
    m_OutlineWidth = Mathf::Clamp01(w);
    // The outline is applied as a style when the mesh is filled and does not move glyphs, so the
    // layout stays valid.
    SetVerticesDirty();
}
void Text::SetOutlineColor(const Color& c) {
    m_OutlineColor = c;
    SetVerticesDirty();
}

TextGenerationSettings Text::GetGenerationSettings(const Vector2& extents) const {
    TextGenerationSettings s;
    // A plain pointer: the settings do not keep the font alive.
    s.font = fontSource();
    s.fontSize = m_FontSize;
    s.bold = m_FontStyle == FontStyle::Bold;
    s.richText = m_RichText;
    s.alignment = m_Alignment;
    s.horizontalOverflow = m_HorizontalOverflow;
    s.verticalOverflow = m_VerticalOverflow;
    s.lineSpacing = m_LineSpacing;
    s.extents = extents;
    RectTransform* rt = rectTransform();
    s.pivot = rt ? rt->pivot() : Vector2(0.5f);
    s.color = m_Color;
    return s;
}

const TextGenerator& Text::cachedTextGenerator() {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    ITextFont* font = fontSource();
    // Rectangle, atlas and colour can change without a call to Changed, so they are compared here
    // on each request.
    uint64_t atlas = font ? font->atlasGeneration() : 0;
    // The glyph quads carry the colour, so a new colour lays the text out again.
    if (!m_GeneratorValid || !(r == m_GeneratedRect) || atlas != m_GeneratedAtlas || !(m_Color == m_GeneratedColor)) {
        m_Generator.Populate(m_Text, GetGenerationSettings(r.size()));
        m_GeneratedRect = r;
        m_GeneratedColor = m_Color;
        // Populating may have added glyphs (and so changed the atlas): read the generation after it.
        m_GeneratedAtlas = font ? font->atlasGeneration() : 0;
        m_GeneratorValid = true;
        SetVerticesDirty();
    }
    return m_Generator;
}

void Text::ForceMeshUpdate() {
    m_GeneratorValid = false;
    SetVerticesDirty();
    GetMesh();
}

const Texture* Text::mainTexture() const {
    ITextFont* f = fontSource();
    return f ? f->atlasTexture() : nullptr;
}

float Text::preferredWidth() const {
    // The zero box is harmless, because GetPreferredWidth turns off both wrapping and truncation.
    return m_LayoutGenerator.GetPreferredWidth(m_Text, GetGenerationSettings(Vector2(0.0f)));
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    // Height depends on where lines wrap, so the current width is passed; the zero height is
    // ignored because truncation is off while measuring.
    Vector2 ext(rt ? rt->rect().width : 0.0f, 0.0f);
    return m_LayoutGenerator.GetPreferredHeight(m_Text, GetGenerationSettings(ext));
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    // The layout comes first because it may add glyphs to the atlas; the texture and the solid
    // area are read afterwards.
    const TextGenerator& g = cachedTextGenerator();
    m_Style = TextStyle{};
    m_Style.outlineWidth = m_OutlineWidth;
    m_Style.outlineColor = m_OutlineColor;
    const Texture* atlas = mainTexture();
    ITextFont* font = fontSource();
    Vector4 solid;
    bool solidInAtlas = font && font->SolidUv(solid);
    // Regular glyphs (with underlines drawn from the atlas's solid area), bold glyphs (thickened), then
    // underlines as plain geometry when the atlas has no solid area.
    for (int pass = 0; pass < 3; ++pass) {
        UIMesh::SubMesh sm;
        // Each pass owns the indices appended from here until its count is taken below, so quads
        // of different passes must not be mixed.
        sm.indexStart = static_cast<uint32_t>(mesh.indices.size());
        if (pass < 2) {
            sm.texture = atlas;
            sm.text = true;
            sm.style = m_Style;
            if (pass == 1) sm.style.dilate = kBoldDilate;
            for (const TextQuad& q : g.quads()) {
                // Pass 0 takes the regular quads and pass 1 the bold ones, since the thickening is
                // set for a whole submesh.
                if (q.bold != (pass == 1)) continue;
                mesh.AddQuad(q.min, q.max, Vector2(q.uv.x, q.uv.y), Vector2(q.uv.z, q.uv.w), q.color);
            }
            if (pass == 0 && solidInAtlas)
                for (const TextUnderline& u : g.underlines())
                    mesh.AddQuad(u.min, u.max, {solid.x, solid.y}, {solid.z, solid.w}, u.color);
        } else if (!solidInAtlas) {
            // No texture or text flag is set on this submesh, so the underlines are drawn as plain
            // coloured quads.
            for (const TextUnderline& u : g.underlines()) mesh.AddQuad(u.min, u.max, {0, 0}, {1, 1}, u.color);
        }
        sm.indexCount = static_cast<uint32_t>(mesh.indices.size()) - sm.indexStart;
        // Passes that added nothing leave no submesh behind.
        if (sm.indexCount > 0) mesh.subMeshes.push_back(sm);
    }
}

}  // namespace eng
