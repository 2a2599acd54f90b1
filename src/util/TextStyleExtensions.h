#pragma once
// TextStyleExtensions: measuring text. The engine has no immediate-mode text styles; a canvas label
// carries the style instead (font, size, bold, rich text, line spacing), and the text is measured as
// that label would lay it out on one line per line break, without wrapping.
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <string_view>

class TextStyleExtensions {
public:
    // The width and height `text` needs in the label's style, unwrapped; (0, 0) for a null label.
    static eng::Vector2 CalcSize(const eng::Text* style, std::string_view text);
};
