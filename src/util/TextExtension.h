#pragma once
// TextExtension: text helpers for plain canvas labels: shortening with "…" when a string is too wide, and
// Japanese line-break rules (kinsoku). Closing brackets, punctuation, small kana, length and repeat marks,
// dashes, ? and ! may not open a line, so they pull the preceding character down with them; runs such as "——"
// and "……" stay together.
#include "engine/ui/Text.h"

#include <array>
#include <string>
#include <string_view>

class TextExtension {
public:
    // Characters that must not begin a line.
    static const std::u32string LINE_HEAD_WARPS;
    // Characters whose runs of the same character must not be split across lines.
    static const std::u32string SEPARATION_WARPS;
    // Beginnings of a hyperlink tag (with a no-break space, then with a space).
    static const std::array<std::u32string, 2> HYPER_LINK_STARTS;
    // End of a hyperlink's opening tag, and its closing tag.
    static const std::u32string HYPER_LINK_URL_END;
    static const std::u32string HYPER_LINK_END;

    // A piece of text taken out while lines are broken (a hyperlink tag) and where it goes back.
    struct EvalationData {
        int m_startIdx = 0;
        std::u32string m_text;
    };

    // Sets the label's text; when it does not fit the label's box with the label's settings, the
    // first (fit − 3) characters followed by "..." (just "..." when fewer than three fit).
    static void SetTextWithEllipsis(eng::Text& label, const std::string& value);
    // Sets the label's text with line breaks inserted where Japanese line-breaking rules need them
    // (at the label's width); hyperlink tags are kept out of the layout and put back afterwards.
    static void Hyphenation(eng::Text& label, const std::string& text);

    // The line-head rule at line start `s`: inserts a newline and returns true when it changed `text`.
    static bool ApplyLineHeadRule(std::u32string& text, int s, std::vector<EvalationData>& pieces);
    // The separation rule at line start `s`.
    static bool ApplySeparationRule(std::u32string& text, int s, std::vector<EvalationData>& pieces);
};
