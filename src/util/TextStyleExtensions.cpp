/*
 * Measures text by laying it out with a label's settings in a local generator, so the label's own
 * cached layout is not touched.
 */
#include "src/util/TextStyleExtensions.h"

#include "engine/ui/TextGenerator.h"

eng::Vector2 TextStyleExtensions::CalcSize(const eng::Text* style, std::string_view text) {
    if (!style) return eng::Vector2(0.0f);
    eng::TextGenerationSettings settings = style->GetGenerationSettings(eng::Vector2(0.0f));
    // With overflow in both directions, the zero extents passed above do not limit the layout.
    settings.horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    settings.verticalOverflow = eng::VerticalWrapMode::Overflow;
    eng::TextGenerator generator;
    generator.Populate(text, settings);
    return generator.size();
}
