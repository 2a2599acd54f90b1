#pragma once
// eng::TextMesh: text in the world (labels over panels, gates and monsters), drawn from the shared
// glyph atlas with the signed-distance "Text" shader: crisp at any size, with an optional outline.
// Faces -Z of its object (readable from a camera looking along +Z). Rich-text tags as on canvases:
// <color=#RRGGBB>, <b>, <u>, <size=N>.
//
// Size: one em is m_FontSize / 10 world units (font size 10 = a 1-unit em). m_Size (world units) is
// the box the text is aligned and wrapped in; a zero width means no wrapping.
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class TextGenerator;

class TextMesh : public Renderer {
    MR_TYPE(TextMesh, Renderer)

    // Where text sits in its box; the values of canvas text (0 upper left … 8 lower right).
    enum class Alignment {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    TextMesh();
    ~TextMesh() override;

    const std::string& text() const { return m_Text; }
    void SetText(std::string text);
    const Color& color() const { return m_Color; }
    void SetColor(const Color& c);
    float fontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    float outlineWidth() const { return m_OutlineWidth; }  // 0..1 of the glyph distance range
    void SetOutlineWidth(float w) { m_OutlineWidth = w; }
    const Color& outlineColor() const { return m_OutlineColor; }
    void SetOutlineColor(const Color& c) { m_OutlineColor = c; }
    Alignment alignment() const { return m_Alignment; }
    void SetAlignment(Alignment a);
    const Vector2& size() const { return m_Size; }
    void SetSize(const Vector2& s);
    bool richText() const { return m_RichText; }
    void SetRichText(bool on);

    // Lays the text out now (otherwise done before it is next drawn). Nothing is done when the text, its
    // style and the atlas are the same as at the last layout: the mesh would come out the same.
    void ForceMeshUpdate();
    // How many times the text has been laid out since the component was made.
    uint64_t layoutCount() const { return m_LayoutCount; }
    // Size of the laid-out text in world units.
    Vector2 textBounds();
    // Characters the atlas could not show at the last layout.
    const std::u32string& missingCharacters() const { return m_Missing; }

    Bounds bounds() const override;

protected:
    void Collect(RenderCollector& out) override;

private:
    void Rebuild();
    bool OutOfDate() const;

    std::string m_Text;
    Color m_Color = Color::White();
    float m_FontSize = 10.0f;
    float m_OutlineWidth = 0.0f;
    Color m_OutlineColor = Color::Black();
    Alignment m_Alignment = Alignment::MiddleCenter;
    Vector2 m_Size{0.0f};
    bool m_RichText = true;
    bool m_Bold = false;
    float m_LineSpacing = 1.0f;

    std::unique_ptr<TextGenerator> m_Generator;  // kept so relaying out reuses its buffers
    bool m_Dirty = true;
    uint64_t m_AtlasGeneration = 0;
    uint64_t m_LayoutCount = 0;
    std::vector<DynamicVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::u32string m_Missing;
    Bounds m_LocalBounds;
    Vector2 m_TextSize{0.0f};
};

}  // namespace eng
