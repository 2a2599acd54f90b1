/*
 * Shortens or re-breaks text for a label, in both cases by trial layouts in the label's cached
 * layout generator. Hyphenation takes hyperlink tags out, lays out the bare text, lets the two
 * line rules look at the line starts, and lays it out again after each inserted newline until no
 * rule applies or the change limit is reached; then the tags go back. The rules edit the text and
 * the list of removed tags together, so both must come from the same run. Work is done on decoded
 * text, where one index is one code point.
 */
#include "src/util/TextExtension.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

#include <algorithm>

// Matching is by exact code point, so the half-width and full-width forms of a mark need separate
// entries.
const std::u32string TextExtension::LINE_HEAD_WARPS =
    U",)]｝、〕〉》」』】〙〗〟’”｠ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇷ゚ㇺㇻㇼㇽㇾㇿ々〻‐゠–〜～?!‼⁇⁈⁉？！・:;/。.";
// None of these is in LINE_HEAD_WARPS, so a given line start can meet the condition of only one of
// the two rules.
const std::u32string TextExtension::SEPARATION_WARPS = U"—…‥〳〴〵";
const std::array<std::u32string, 2> TextExtension::HYPER_LINK_STARTS = {U"<a\u00A0href=\"", U"<a href=\""};
const std::u32string TextExtension::HYPER_LINK_URL_END = U"\">";
const std::u32string TextExtension::HYPER_LINK_END = U"</a>";

namespace {

// The platform's newline.
const std::u32string kNewLine = U"\n";

bool In(const std::u32string& set, char32_t c) {
    return set.find(c) != std::u32string::npos;
}

// Inserts the newline at `at` and moves the remembered pieces at or after it.
void InsertNewLine(std::u32string& text, int at, std::vector<TextExtension::EvalationData>& pieces) {
    text.insert(static_cast<size_t>(at), kNewLine);
    for (TextExtension::EvalationData& p : pieces)
        if (p.m_startIdx >= at) p.m_startIdx += static_cast<int>(kNewLine.size());
}

// A break before `at` helps only when a line does not already start there.
bool CanBreakBefore(const std::u32string& text, int at) {
    return at > 0 && text[static_cast<size_t>(at - 1)] != U'\n';
}

}  // namespace

void TextExtension::SetTextWithEllipsis(eng::Text& label, const std::string& value) {
    if (value.empty()) {
        label.SetText(value);
        return;
    }
    eng::RectTransform* rt = label.rectTransform();
    eng::Vector2 box = rt ? rt->rect().size() : eng::Vector2(0.0f);
    eng::TextGenerator& gen = label.cachedTextGeneratorForLayout();
    gen.Populate(value, label.GetGenerationSettings(box));
    int fit = gen.characterCountVisible();
    // Counted and cut in code points, so the cut cannot fall inside a UTF-8 sequence.
    std::u32string chars = eng::Utf8::Decode(value);
    if (fit < static_cast<int>(chars.size())) {
        // Leaves room for the three dots: with 10 characters of which 8 fit, 5 are kept and the
        // result is 8 long again.
        int keep = std::max(0, fit - 3);
        label.SetText(eng::Utf8::Encode(std::u32string_view(chars).substr(0, static_cast<size_t>(keep))) + "...");
        return;
    }
    label.SetText(value);
}

bool TextExtension::ApplyLineHeadRule(std::u32string& text, int s, std::vector<EvalationData>& pieces) {
    if (s <= 0 || s >= static_cast<int>(text.size()) || !In(LINE_HEAD_WARPS, text[static_cast<size_t>(s)]))
        return false;
    int k = -1;
    // Walks back over forbidden characters to the nearest one that may start a line. Index 0 is
    // left out, as a break there would only add an empty first line. For "あいう。" with s = 3, k is 2
    // and the break goes before "う".
    for (int i = s - 1; i >= 1; --i) {
        if (!In(LINE_HEAD_WARPS, text[static_cast<size_t>(i)])) {
            k = i;
            break;
        }
    }
    if (k < 0) return false;
    int at = k;
    char32_t c = text[static_cast<size_t>(k)];
    // The character to move down may end a doubled dash or ellipsis, so the break goes before the
    // whole run: "あい……。" with s = 4 breaks at 2, not at 3. For a run that starts at index 0 or 1
    // the break stays at k.
    if (In(SEPARATION_WARPS, c) && text[static_cast<size_t>(k - 1)] == c) {
        int runStart = k;
        while (runStart > 0 && text[static_cast<size_t>(runStart - 1)] == c) --runStart;
        if (runStart >= 2) at = runStart;
    }
    if (!CanBreakBefore(text, at)) return false;
    InsertNewLine(text, at, pieces);
    return true;
}

bool TextExtension::ApplySeparationRule(std::u32string& text, int s, std::vector<EvalationData>& pieces) {
    if (s <= 0 || s >= static_cast<int>(text.size())) return false;
    char32_t c = text[static_cast<size_t>(s)];
    if (!In(SEPARATION_WARPS, c) || text[static_cast<size_t>(s - 1)] != c) return false;
    // The character at s - 1 is already known to match, so the search for the run's start begins
    // there: "あい……" with s = 3 gives 2, and both marks move down together.
    int runStart = s - 1;
    while (runStart > 0 && text[static_cast<size_t>(runStart - 1)] == c) --runStart;
    if (runStart < 2 || !CanBreakBefore(text, runStart)) return false;
    InsertNewLine(text, runStart, pieces);
    return true;
}

void TextExtension::Hyphenation(eng::Text& label, const std::string& textUtf8) {
    // The label keeps its current text in this case.
    if (textUtf8.empty()) return;
    std::u32string text = eng::Utf8::Decode(textUtf8);

    // Hyperlink tags come out (closing tag, then opening tag, link after link) and go back at the end.
    std::vector<EvalationData> pieces;
    while (true) {
        size_t start = std::u32string::npos;
        for (const std::u32string& open : HYPER_LINK_STARTS) {
            start = text.find(open);
            if (start != std::u32string::npos) break;
        }
        if (start == std::u32string::npos) break;
        size_t urlEnd = text.find(HYPER_LINK_URL_END, start);
        // A link without the end of its opening tag, or without a closing tag, ends the
        // extraction; it stays in the text and is laid out as ordinary characters.
        if (urlEnd == std::u32string::npos) break;
        size_t end = text.find(HYPER_LINK_END, urlEnd + HYPER_LINK_URL_END.size());
        if (end == std::u32string::npos) break;
        // The closing tag is cut first because start and urlEnd lie before it and stay valid for
        // cutting the opening tag.
        pieces.push_back({static_cast<int>(end), text.substr(end, HYPER_LINK_END.size())});
        text.erase(end, HYPER_LINK_END.size());
        size_t openLength = urlEnd + HYPER_LINK_URL_END.size() - start;
        pieces.push_back({static_cast<int>(start), text.substr(start, openLength)});
        text.erase(start, openLength);
    }
    label.SetText(eng::Utf8::Encode(text));

    // Lay out at the label's width with unlimited height; fix the first offending line start, repeat.
    eng::RectTransform* rt = label.rectTransform();
    eng::TextGenerationSettings settings = label.GetGenerationSettings(eng::Vector2(rt ? rt->rect().width : 0.0f, 0.0f));
    settings.verticalOverflow = eng::VerticalWrapMode::Overflow;
    eng::TextGenerator& gen = label.cachedTextGeneratorForLayout();
    // Every change adds a line break, so the work is bounded by the text's length.
    const size_t maxChanges = text.size() + 1;
    for (size_t changes = 0; changes < maxChanges; ++changes) {
        // Laid out afresh each round, since a new newline shifts the line starts after it. For the
        // same reason the scan below stops at its first change.
        gen.Populate(eng::Utf8::Encode(text), settings);
        bool changed = false;
        const auto& lines = gen.lines();
        for (size_t i = 1; i < lines.size() && !changed; ++i) {
            int s = lines[i].startCharIdx;
            if (s >= static_cast<int>(text.size())) break;
            changed = ApplyLineHeadRule(text, s, pieces) || ApplySeparationRule(text, s, pieces);
        }
        if (!changed) break;
        label.SetText(eng::Utf8::Encode(text));
    }

    // Last out, first in: a closing tag's index was taken while its opening tag was still in the
    // text. With a 12-character opening tag at 0 and two characters of link text, the closing tag
    // is remembered at 14, which fits only once the opening tag is back.
    for (size_t i = pieces.size(); i-- > 0;) {
        const EvalationData& p = pieces[i];
        // Kept within the text, because insert throws for a position past the end.
        size_t at = std::min(static_cast<size_t>(std::max(0, p.m_startIdx)), text.size());
        text.insert(at, p.m_text);
    }
    label.SetText(eng::Utf8::Encode(text));
}
