#pragma once
// eng::Text: a text label on a canvas. Glyphs come from the font's dynamic signed-distance atlas; the
// label lays its text out in its rectangle (see TextGenerator for wrapping, truncation and the
// rich-text tags) and draws it in its colour with an optional outline. The laid-out lines can be read
// (cachedTextGenerator) for code that fits text to a box.
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextGenerator.h"

#include <memory>
#include <string>

namespace eng {

class ITextFont;

class Text : public Graphic, public ILayoutElement {
    MR_TYPE(Text, Graphic)

    enum class FontStyle { Normal = 0, Bold = 1 };

    Text();
    ~Text() override;

    const std::string& text() const { return m_Text; }
    void SetText(std::string text);
    float fontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    FontStyle fontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle style);
    bool supportRichText() const { return m_RichText; }
    void SetSupportRichText(bool v);
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float lineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float s);
    // Outline thickness as a fraction (0..1) of the glyphs' distance spread; 0 for none.
    float outlineWidth() const { return m_OutlineWidth; }
    void SetOutlineWidth(float w);
    const Color& outlineColor() const { return m_OutlineColor; }
    void SetOutlineColor(const Color& c);

    // The glyph source used for layout: one set here, else the engine's default font.
    ITextFont* fontSource() const;
    void SetFontSource(std::shared_ptr<ITextFont> source);
    // Where labels without a font of their own get theirs (the font module installs it).
    using DefaultFontProvider = ITextFont* (*)();
    static void SetDefaultFontProvider(DefaultFontProvider provider);

    // Settings for laying this label's text out in a box of the given size.
    TextGenerationSettings GetGenerationSettings(const Vector2& extents) const;
    // The layout of the current text in the current rectangle (laid out again when out of date).
    const TextGenerator& cachedTextGenerator();
    // A generator for measuring other texts with this label's settings (its results are scratch).
    TextGenerator& cachedTextGeneratorForLayout() { return m_LayoutGenerator; }
    // Lays the text out and rebuilds the geometry now.
    void ForceMeshUpdate();

    const Texture* mainTexture() const override;
    const TextStyle* textStyle() const override { return &m_Style; }

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    void OnBeforeMesh() override { cachedTextGenerator(); }

private:
    void Changed();

    std::string m_Text;
    float m_FontSize = 36.0f;
    FontStyle m_FontStyle = FontStyle::Normal;
    bool m_RichText = true;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    float m_LineSpacing = 1.0f;
    float m_OutlineWidth = 0.0f;
    Color m_OutlineColor = Color::Black();

    std::shared_ptr<ITextFont> m_Source;
    TextGenerator m_Generator;
    mutable TextGenerator m_LayoutGenerator;
    TextStyle m_Style;
    bool m_GeneratorValid = false;
    Rect m_GeneratedRect;
    uint64_t m_GeneratedAtlas = 0;
    Color m_GeneratedColor{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace eng
