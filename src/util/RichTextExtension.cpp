/*
 * Keeps a process-wide list of labels and makes sure their font has the glyphs they show.
 * SafeSetText registers the label and tries to add its visible characters, split into regular and
 * bold. If that fails, it stores the text, empties the font's dynamic data and lets ReapplyText
 * add the glyphs of the listed labels again. The list and the tag pattern are function-local
 * statics, built on first use.
 */
#include "src/util/RichTextExtension.h"

#include "engine/core/Log.h"
#include "engine/ui/ITextFont.h"
#include "engine/ui/Utf8.h"

std::vector<eng::Ref<eng::Text>>& RichTextExtension::TextList() {
    static std::vector<eng::Ref<eng::Text>> m_textList;
    return m_textList;
}

// The lazy match ends a tag at the first '>' after at least one character, so a lone "<>" is not a
// tag. Group 1 holds the tag's inner text, which VisibleByFace compares with "b" and "/b".
const std::regex& RichTextExtension::TagRegex() {
    static const std::regex m_ritchTextTagRegex("<(.+?)>");
    return m_ritchTextTagRegex;
}

std::string RichTextExtension::StripTags(const std::string& text) {
    return std::regex_replace(text, TagRegex(), "");
}

namespace {

// The visible characters of a rich text, split by the face they are drawn in: inside <b>...</b> (or
// everywhere on a bold label) they need the bold glyphs, elsewhere the regular ones.
void VisibleByFace(const std::string& text, bool boldLabel, const std::regex& tags, std::u32string& regular,
                   std::u32string& bold) {
    // Counts open <b> tags so that nested ones close properly; a stray </b> at depth 0 is ignored.
    // For "a<b>c</b>d" on a non-bold label, regular becomes "ad" and bold becomes "c".
    int depth = 0;
    size_t at = 0;
    auto take = [&](size_t from, size_t to) {
        if (to <= from) return;
        (boldLabel || depth > 0 ? bold : regular) += eng::Utf8::Decode(text.substr(from, to - from));
    };
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tags); it != std::sregex_iterator(); ++it) {
        // The run before the tag must be taken before depth changes, since take picks the face
        // from the current depth.
        take(at, static_cast<size_t>(it->position()));
        const std::string name = (*it)[1].str();
        if (name == "b")
            ++depth;
        else if (name == "/b" && depth > 0)
            --depth;
        at = static_cast<size_t>(it->position() + it->length());
    }
    take(at, text.size());
}

// Adds both faces' glyphs; false when some could not be added (listed in `missing` when given).
bool TryAddVisible(eng::ITextFont& font, const std::string& text, bool boldLabel, const std::regex& tags,
                   std::u32string* missing) {
    std::u32string regular, bold;
    VisibleByFace(text, boldLabel, tags, regular, bold);
    bool ok = regular.empty() || font.TryAddCharacters(regular, false, missing);
    // The bold call stands before "&& ok" so that it runs even when the regular glyphs failed;
    // that way missing collects from both faces.
    ok = (bold.empty() || font.TryAddCharacters(bold, true, missing)) && ok;
    return ok;
}

}  // namespace

void RichTextExtension::SafeSetText(eng::Text& label, const std::string& text) {
    std::vector<eng::Ref<eng::Text>>& list = TextList();
    bool known = false;
    // A label is listed once, however often its text is set.
    for (const eng::Ref<eng::Text>& t : list)
        if (t.get() == &label) known = true;
    if (!known) list.emplace_back(&label);

    eng::ITextFont* font = label.fontSource();
    bool bold = label.fontStyle() == eng::Text::FontStyle::Bold;
    if (!font || TryAddVisible(*font, text, bold, TagRegex(), nullptr)) {
        label.SetText(text);
        return;
    }
    // The text is stored before ReapplyText, which reads it back from the label to know which
    // glyphs to add.
    label.SetText(text);
    font->ClearDynamicData();
    ReapplyText();
}

void RichTextExtension::ReapplyText() {
    std::vector<eng::Ref<eng::Text>>& list = TextList();
    // Walking backwards lets an entry be erased without shifting the ones still to be visited.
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
        if (font && !TryAddVisible(*font, label->text(), bold, TagRegex(), &missing))
            eng::Log::Error("Add text in atlas failure. Text[" + stripped + "] Missing[" + eng::Utf8::Encode(missing) +
                            "]");
        label->ForceMeshUpdate();
    }
}
