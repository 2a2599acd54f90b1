#include "src/util/RichTextExtension.h"

#include "engine/core/Log.h"
#include "engine/ui/ITextFont.h"
#include "engine/ui/Utf8.h"

std::vector<eng::Ref<eng::Text>>& RichTextExtension::TextList() {
    static std::vector<eng::Ref<eng::Text>> m_textList;
    return m_textList;
}

const std::regex& RichTextExtension::TagRegex() {
    static const std::regex m_ritchTextTagRegex("<(.+?)>");
    return m_ritchTextTagRegex;
}

std::string RichTextExtension::StripTags(const std::string& text) {
    return std::regex_replace(text, TagRegex(), "");
}

void RichTextExtension::SafeSetText(eng::Text& label, const std::string& text) {
    std::vector<eng::Ref<eng::Text>>& list = TextList();
    bool known = false;
    for (const eng::Ref<eng::Text>& t : list)
        if (t.get() == &label) known = true;
    if (!known) list.emplace_back(&label);

    std::u32string visible = eng::Utf8::Decode(StripTags(text));
    eng::ITextFont* font = label.fontSource();
    bool bold = label.fontStyle() == eng::Text::FontStyle::Bold;
    if (!font || font->TryAddCharacters(visible, bold, nullptr)) {
        label.SetText(text);
        return;
    }
    label.SetText(text);
    font->ClearDynamicData();
    ReapplyText();
}

void RichTextExtension::ReapplyText() {
    std::vector<eng::Ref<eng::Text>>& list = TextList();
    for (size_t i = list.size(); i-- > 0;) {
        eng::Text* label = list[i].get();
        if (!label) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::string stripped = StripTags(label->text());
        eng::ITextFont* font = label->fontSource();
        std::u32string missing;
        bool bold = label->fontStyle() == eng::Text::FontStyle::Bold;
        if (font && !font->TryAddCharacters(eng::Utf8::Decode(stripped), bold, &missing))
            eng::Log::Error("Add text in atlas failure. Text[" + stripped + "] Missing[" + eng::Utf8::Encode(missing) +
                            "]");
        label->ForceMeshUpdate();
    }
}
