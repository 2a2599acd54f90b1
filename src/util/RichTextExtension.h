#pragma once
// RichTextExtension: setting the text of rich-text labels whose font atlas may be full. SafeSetText
// adds the visible characters to the atlas first; when they do not fit, the atlas is emptied and the
// glyphs of every label set this way are added again (ReapplyText).
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <regex>
#include <string>
#include <vector>

class RichTextExtension {
public:
    // Sets the text of a label (registering it), making room in its font atlas when needed.
    static void SafeSetText(eng::Text& label, const std::string& text);
    // Adds the glyphs of every registered label again (last registered first) and rebuilds it; labels
    // destroyed meanwhile leave the list. A label whose characters still do not fit logs an error.
    static void ReapplyText();
    // The text without rich-text tags (anything between '<' and the next '>').
    static std::string StripTags(const std::string& text);

    // The registered labels (for tests).
    static const std::vector<eng::Ref<eng::Text>>& RegisteredTexts() { return TextList(); }

private:
    static std::vector<eng::Ref<eng::Text>>& TextList();
    static const std::regex& TagRegex();
};
