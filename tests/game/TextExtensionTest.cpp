// Text and collection helpers: case conversions, full-width digits, padding to a Shift_JIS display
// width, splitting, sequences, paths, tolerant float comparison, curve end times; the ellipsis and
// Japanese line breaking on labels; setting rich text safely when the glyph atlas is full.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"
#include "engine/ui/FontAtlasTextFont.h"
#include "engine/ui/ITextFont.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/util/CurveExtension.h"
#include "src/util/FloatExtensions.h"
#include "src/util/IEnumerableExtension.h"
#include "src/util/LinqExtensions.h"
#include "src/util/PathExtension.h"
#include "src/util/RichTextExtension.h"
#include "src/util/StringExtension.h"
#include "src/util/TextExtension.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using testing::ElementsAre;

struct CaseConversion {
    const char* in;
    const char* out;
};

// The expected text is given for one direction only. The result is not fed back through
// SnakeToPascalCase, so these cases say nothing about a round trip.
class PascalToSnakeTest : public testing::TestWithParam<CaseConversion> {};
TEST_P(PascalToSnakeTest, Converts) {
    EXPECT_EQ(StringExtension::PascalToSnakeCase(GetParam().in), GetParam().out);
}
// A capital after the first character gets "_" put before it, with no grouping of abbreviations:
// "PlayerHPBar" gives "player_h_p_bar", not "player_hp_bar". The first character gets no "_", and
// text without capitals passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, PascalToSnakeTest,
                         testing::Values(CaseConversion{"StageDataTable", "stage_data_table"},
                                         CaseConversion{"ABC", "a_b_c"},  // a run of capitals
                                         CaseConversion{"PlayerHPBar", "player_h_p_bar"},
                                         CaseConversion{"already_snake", "already_snake"},
                                         CaseConversion{"", ""}));

class SnakeToPascalTest : public testing::TestWithParam<CaseConversion> {};
TEST_P(SnakeToPascalTest, Converts) {
    EXPECT_EQ(StringExtension::SnakeToPascalCase(GetParam().in), GetParam().out);
}
// The conversion loses information: "stage_data", "STAGE_DATA" and "_stage__data_" give the same
// "StageData". Code that needs the original spelling must therefore keep it. "_stage__data_"
// splits into "", "stage", "", "data" and "", and the three empty parts vanish.
INSTANTIATE_TEST_SUITE_P(Cases, SnakeToPascalTest,
                         testing::Values(CaseConversion{"stage_data", "StageData"},
                                         CaseConversion{"STAGE_DATA", "StageData"},  // rest lower-cased
                                         CaseConversion{"x", "X"},
                                         // Empty parts add nothing (no crash on doubled or outer "_").
                                         CaseConversion{"_stage__data_", "StageData"},
                                         CaseConversion{"", ""}));

// ToTitleCase raises just the first character of the whole text, so "rush" in "monster rush" stays
// small. It has to work on characters rather than bytes, because "é" takes two bytes in UTF-8.
// Kana have no upper case and come back as they were.
TEST(StringExtensionTest, ColourTagsAndTitleCase) {
    EXPECT_EQ(StringExtension::Coloring("Win", "#FF0000"), "<color=#FF0000>Win</color>");
    EXPECT_EQ(StringExtension::Lime("ok"), "<color=lime>ok</color>");
    EXPECT_EQ(StringExtension::Orange("x"), "<color=orange>x</color>");
    EXPECT_EQ(StringExtension::ToTitleCase("monster rush"), "Monster rush");
    EXPECT_EQ(StringExtension::ToTitleCase("élan"), "Élan");
    EXPECT_EQ(StringExtension::ToTitleCase(""), "");
    EXPECT_EQ(StringExtension::ToTitleCase("あい"), "あい");
}

// An ASCII digit moves to its full-width form by a fixed distance of 0xFEE0, as from U+0031 to
// U+FF11. Letters, spaces and the slash keep their narrow form. A digit that is already full-width
// must not be shifted a second time.
TEST(StringExtensionTest, FullWidthDigitsLeaveEverythingElse) {
    EXPECT_EQ(StringExtension::ToUpperNum("Stage 12 / 3a"), "Stage \uFF11\uFF12 / \uFF13a");
    EXPECT_EQ(StringExtension::ToUpperNum("０"), "０");
}

// `bytes` is the total width wanted after padding, not the number of spaces to add, and it is
// measured in the encoding that `codePage` selects.
struct PadCase {
    const char* in;
    int bytes;
    int codePage;
    const char* left;
    const char* right;
};

class PadInBytesTest : public testing::TestWithParam<PadCase> {};
// Both directions add the same number of spaces: the wanted width minus the encoded length of the
// text. "あい" takes 4 bytes in code page 932, so a width of 6 adds 6 - 4 = 2 spaces, on one side or
// the other.
TEST_P(PadInBytesTest, PadsToTheDisplayWidth) {
    const PadCase& c = GetParam();
    EXPECT_EQ(StringExtension::PadLeftInBytes(c.in, c.bytes, c.codePage), c.left);
    EXPECT_EQ(StringExtension::PadRightInBytes(c.in, c.bytes, c.codePage), c.right);
}
// The code page decides the count: "é" is two bytes in 65001 and one in 1252, so a width of 3 adds
// one space in the first case and two in the second. Text that is too long is not cut, and empty
// text is not filled up with spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadInBytesTest,
    testing::Values(PadCase{"あい", 6, 932, "  あい", "あい  "},    // two full-width characters count 4
                    PadCase{"ab", 5, 932, "   ab", "ab   "},
                    PadCase{"ｱｲ", 4, 932, "  ｱｲ", "ｱｲ  "},      // half-width katakana are one byte
                    PadCase{"aあ", 3, 932, "aあ", "aあ"},        // already that wide
                    PadCase{"abcdef", 3, 932, "abcdef", "abcdef"},
                    PadCase{"", 4, 932, "", ""},                 // empty stays empty
                    PadCase{"é", 3, 65001, " é", "é "},
                    PadCase{"é", 3, 1252, "  é", "é  "}));

TEST(StringExtensionTest, UnknownCodePageLeavesTheTextAndSaysSo) {
    eng::Log::Capture cap;
    // With a known code page "ab" would gain four spaces here. Without one the encoded length
    // can't be counted, so the text comes back unpadded and the error names the page number.
    EXPECT_EQ(StringExtension::PadLeftInBytes("ab", 6, 12345), "ab");
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "12345"));
}

TEST(StringExtensionTest, SplittingCuttingAndJoining) {
    EXPECT_EQ(StringExtension::SplitFirst("a/b/c", U'/'), "a");
    EXPECT_EQ(StringExtension::SplitLast("a/b/c", U'/'), "c");
    // Without a separator both functions return the whole text, so a caller can't tell from the
    // result whether one was present.
    EXPECT_EQ(StringExtension::SplitFirst("abc", U'/'), "abc");
    EXPECT_EQ(StringExtension::SplitLast("abc", U'/'), "abc");
    // A leading separator leaves an empty first part; it is not skipped in favour of "abc".
    EXPECT_EQ(StringExtension::SplitFirst("/abc", U'/'), "");
    // The separator is a char32_t, so a character that takes several bytes in UTF-8, such as "・",
    // can be passed as one value.
    EXPECT_EQ(StringExtension::SplitLast("ステージ・１", U'・'), "１");
    EXPECT_THAT(StringExtension::SubstringAtCount("abcdefg", 3), ElementsAre("abc", "def", "g"));
    // Pieces are counted in characters. A kana takes three bytes in UTF-8, so cutting after two
    // bytes would split the first one in the middle.
    EXPECT_THAT(StringExtension::SubstringAtCount("あいうえ", 2), ElementsAre("あい", "うえ"));
    EXPECT_TRUE(StringExtension::SubstringAtCount("", 2).empty());
    // A piece length of zero would make no progress through the text, so the whole text comes back
    // as a single piece.
    EXPECT_THAT(StringExtension::SubstringAtCount("abc", 0), ElementsAre("abc"));
    EXPECT_EQ(StringExtension::Concat({"a", "b", "c"}), "abc");
    EXPECT_EQ(StringExtension::Combine(", ", {"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(StringExtension::Append("x", 12), "x12");
    EXPECT_EQ(StringExtension::Append("x", "y"), "xy");
    // The number is written in its short form; std::to_string would give "x1.500000".
    EXPECT_EQ(StringExtension::Append("x", 1.5), "x1.5");
}

TEST(StringExtensionTest, NullEmptyAndWhiteSpace) {
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(StringExtension::IsNullOrEmpty(std::string(" ")));
    EXPECT_TRUE(StringExtension::IsNullOrWhiteSpace(static_cast<const char*>(nullptr)));
    // U+3000 is the full-width space of Japanese text. It takes several bytes in UTF-8, so a
    // byte-by-byte test for ASCII white space would miss it.
    EXPECT_TRUE(StringExtension::IsNullOrWhiteSpace(" \t\n\u3000"));
    EXPECT_FALSE(StringExtension::IsNullOrWhiteSpace(" a "));
}

TEST(CollectionExtensionTest, NearestLessPicksTheClosestValueAtOrBelow) {
    EXPECT_EQ(IEnumerableExtension::NearestLess({1, 4, 7}, 5), 4);
    EXPECT_EQ(IEnumerableExtension::NearestLess({1, 4, 7}, 7), 7);
    // The input is neither sorted nor free of duplicates, so the search can't stop at the first
    // value that is too large or rely on order.
    EXPECT_EQ(IEnumerableExtension::NearestLess({3, 2, 3}, 3), 3);
    // An empty optional keeps "nothing found" apart from a real value such as 0 or -1.
    EXPECT_EQ(IEnumerableExtension::NearestLess({5, 6}, 4), std::nullopt) << "none at or below";
    EXPECT_EQ(IEnumerableExtension::NearestLess({}, 4), std::nullopt);
}

TEST(CollectionExtensionTest, WhereIfAndRandomAt) {
    std::vector<int> v{1, 2, 3, 4};
    EXPECT_THAT(LinqExtensions::WhereIf(v, true, [](int x) { return x % 2 == 0; }), ElementsAre(2, 4));
    // With the flag off the predicate has no effect and the sequence comes through whole, odd
    // numbers included.
    EXPECT_THAT(LinqExtensions::WhereIf(v, false, [](int x) { return x % 2 == 0; }), ElementsAre(1, 2, 3, 4));
    eng::Engine engine(test::HeadlessConfig());
    std::set<int> seen;
    // With even draws, the chance that one of the four values is still absent after 200 rounds is
    // about 4 * 0.75^200, far below one in a billion, so a failure here points to an index that
    // can't be reached.
    for (int i = 0; i < 200; ++i) seen.insert(LinqExtensions::RandomAt(v));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4})) << "every index can come up";
    // An empty list has no index to draw. For a pointer element type the result is then a null
    // pointer, which the caller has to expect.
    EXPECT_EQ(LinqExtensions::RandomAt(std::vector<const char*>{}), nullptr);
}

TEST(CollectionExtensionTest, PathsFloatsAndCurves) {
    EXPECT_EQ(PathExtension::GetPathWithOutExtension("Prefabs/Unit.json"), "Prefabs/Unit");
    // The extension is taken from the end of the path, but its text is then removed wherever it
    // occurs. For "a.txt/b.txt" that is ".txt", which also disappears from the folder name.
    EXPECT_EQ(PathExtension::GetPathWithOutExtension("a.txt/b.txt"), "a/b") << "every occurrence goes";
    // The dot belongs to a folder and the last part has no extension, so ".v2/File" must not be
    // taken for one.
    EXPECT_EQ(PathExtension::GetPathWithOutExtension("Dir.v2/File"), "Dir.v2/File");
    EXPECT_EQ(PathExtension::GetPathWithOutExtension("NoExtension"), "NoExtension");
    // The default tolerance lies between the two differences tried here, 0.0005 and 0.002. The
    // third argument replaces it, which lets a difference of 0.05 pass with 0.1.
    EXPECT_TRUE(FloatExtensions::SafeEquals(1.0f, 1.0005f));
    EXPECT_FALSE(FloatExtensions::SafeEquals(1.0f, 1.002f));
    EXPECT_TRUE(FloatExtensions::SafeEquals(1.0f, 1.05f, 0.1f));
    // A curve without keys has no last key to read, so its end time is 0. Otherwise the result is
    // the time of the last key, 2.5 below, and not its value, 0.
    EXPECT_EQ(CurveExtension::EndTime(eng::AnimationCurve{}), 0.0f);
    EXPECT_EQ(CurveExtension::EndTime(eng::AnimationCurve{{0.0f, 1.0f}, {2.5f, 0.0f}}), 2.5f);
}

// Every glyph half an em wide; lines 1 em apart. With font size 20 a character is 10 units wide and a
// line 20 units tall.
class MonoFont : public eng::ITextFont {
public:
    // Returning true for every character means that none counts as missing, and kana are as wide
    // as Latin letters. Line widths in the tests below are therefore plain character counts.
    bool GetGlyph(char32_t, bool, eng::GlyphMetrics& out) override {
        out.advance = 0.5f;
        out.bearing = eng::Vector2(0.0f, 0.7f);
        out.size = eng::Vector2(0.5f, 0.7f);
        return true;
    }
    // Ascender and descender span 0.8 + 0.2 = 1.0 em, the same as the line height, so stacked
    // lines have no extra gap and n lines need exactly 20 * n units.
    float ascender() const override { return 0.8f; }
    float descender() const override { return -0.2f; }
    float lineHeight() const override { return 1.0f; }
    const eng::Texture* atlasTexture() const override { return nullptr; }
};

class TextLabelTest : public test::EngineTest {
protected:
    // A label `chars` characters wide and `lines` lines tall.
    eng::Text* Label(int chars, int lines) {
        // The RectTransform type has to be passed at creation: the static_cast below relies on the
        // object having that kind of transform and checks nothing itself.
        auto* go = eng::GameObject::Create("Label", nullptr, eng::RectTransform::StaticType());
        static_cast<eng::RectTransform*>(go->transform())
            ->SetSizeDelta(eng::Vector2(10.0f * chars, 20.0f * lines));
        auto* t = go->AddComponent<eng::Text>();
        t->SetFontSource(std::make_shared<MonoFont>());
        // The factors 10 and 20 in the size above hold for this font size only. Changing one
        // without the other makes `chars` and `lines` wrong.
        t->SetFontSize(20);
        return t;
    }
};

TEST_F(TextLabelTest, EllipsisWhenTheTextDoesNotFit) {
    eng::Text* t = Label(5, 1);
    TextExtension::SetTextWithEllipsis(*t, "abc");
    EXPECT_EQ(t->text(), "abc");
    TextExtension::SetTextWithEllipsis(*t, "abcdefgh");
    // Five characters fit and the dots use three of them, which leaves room for two from the text.
    EXPECT_EQ(t->text(), "ab...");
    TextExtension::SetTextWithEllipsis(*t, "あいうえおかき");
    EXPECT_EQ(t->text(), "あい...");
    eng::Text* tiny = Label(2, 1);
    TextExtension::SetTextWithEllipsis(*tiny, "abcdef");
    EXPECT_EQ(tiny->text(), "...") << "fewer than three fit: the dots alone";
    TextExtension::SetTextWithEllipsis(*t, "");
    EXPECT_EQ(t->text(), "");
}

// `width` is in characters. `name` becomes part of the test's name, so it has to be unique and may
// hold only letters, digits and underscores.
struct BreakCase {
    const char* name;
    int width;
    const char* in;
    const char* out;
};

// The parameter comes in through WithParamInterface because TextLabelTest already derives from
// testing::Test; TestWithParam would add that base a second time.
class HyphenationTest : public TextLabelTest, public testing::WithParamInterface<BreakCase> {};

TEST_P(HyphenationTest, BreaksFollowJapaneseRules) {
    const BreakCase& c = GetParam();
    // The label is one line tall although several results have two lines, so its height does not
    // limit the breaking.
    eng::Text* t = Label(c.width, 1);
    TextExtension::Hyphenation(*t, c.in);
    EXPECT_EQ(t->text(), c.out) << c.name;
}

// In "full_stop" five characters fit, so "。" would start the second line; the break moves back by
// one and "お" goes down with it. "closing_bracket_and_stop" gives the same break, as neither mark
// may lead a line. With dashes, moving one character would split the pair, so the break goes back
// by two. In "no_room_to_help" the second line ends up wider than the label, which is accepted
// rather than retried. Link tags don't count towards the width, and a newline may land inside a
// link.
INSTANTIATE_TEST_SUITE_P(
    Cases, HyphenationTest,
    testing::Values(
        // A line that would start with "。" takes the character before it along.
        BreakCase{"full_stop", 5, "あいうえお。かきく", "あいうえ\nお。かきく"},
        BreakCase{"closing_bracket_and_stop", 5, "あいうえお」。かき", "あいうえ\nお」。かき"},
        BreakCase{"small_kana", 5, "あいうえおっか", "あいうえ\nおっか"},
        BreakCase{"prolonged_mark", 5, "ケーキとコーヒー", "ケーキと\nコーヒー"},
        // The layout itself keeps a doubled ellipsis together (it breaks non-CJK runs at their start).
        BreakCase{"ellipsis_pair", 5, "ああああ……です", "ああああ……です"},
        // The character before a closing bracket is a dash of a pair: the pair moves together.
        BreakCase{"dash_pair_before_bracket", 5, "あいう——」え", "あいう\n——」え"},
        BreakCase{"fits_unchanged", 10, "あいうえお。", "あいうえお。"},
        BreakCase{"no_room_to_help", 1, "ああ。", "あ\nあ。"},  // terminates without looping
        BreakCase{"empty", 5, "", ""},
        BreakCase{"hyperlinks_come_back", 5, "あいう<a href=\"u\">えお</a>。か",
                  "あいう<a href=\"u\">え\nお</a>。か"}),
    [](const testing::TestParamInfo<BreakCase>& i) { return std::string(i.param.name); });

TEST(TextExtensionRulesTest, ALineStartingInsideADoubledSeparatorMovesTheWholeRunDown) {
    std::vector<TextExtension::EvalationData> pieces;
    std::u32string text = U"ああああ……です";
    // Index 5 is the second "…" of the pair at 4 and 5. The newline goes in at the start of the
    // run, index 4, directly into the text passed in, and the return value tells that a break was
    // made.
    EXPECT_TRUE(TextExtension::ApplySeparationRule(text, 5, pieces));
    EXPECT_EQ(text, U"ああああ\n……です");
    std::u32string early = U"あ……です";
    // The run starts at index 1, so breaking before it would leave a first line with a single
    // character.
    EXPECT_FALSE(TextExtension::ApplySeparationRule(early, 2, pieces)) << "a run from index 1 stays";
    std::u32string single = U"ああ…です";
    EXPECT_FALSE(TextExtension::ApplySeparationRule(single, 3, pieces)) << "no pair";
}

TEST(TextExtensionConstantsTest, LineHeadSetHasTheExpectedCharacters) {
    EXPECT_EQ(TextExtension::LINE_HEAD_WARPS.size(), 83u);
    EXPECT_NE(TextExtension::LINE_HEAD_WARPS.find(U'\u309A'), std::u32string::npos);
    // The character after "<a" is U+00A0, a no-break space, which looks like an ordinary space in
    // an editor. Retyping the literal with the space bar would make this comparison fail.
    EXPECT_EQ(TextExtension::HYPER_LINK_STARTS[0], U"<a\u00A0href=\"");
    EXPECT_EQ(TextExtension::HYPER_LINK_URL_END.size(), 2u);
    EXPECT_EQ(TextExtension::HYPER_LINK_END.size(), 4u);
}

class RichTextExtensionTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The base class has to run first, since it prepares the engine that the resource load
        // below relies on. If the font is missing, the fatal assertion ends SetUp and GoogleTest
        // skips the test body.
        test::EngineTest::SetUp();
        auto regular = eng::Resources::Load<eng::Font>("Fonts/DejaVuSans");
        ASSERT_NE(regular, nullptr);
        atlas = std::make_unique<eng::FontAtlas>(260, 50);  // one row: room for about six capitals
        atlas->SetFonts(regular, nullptr, {});
        source = std::make_shared<eng::FontAtlasTextFont>(atlas.get());
    }
    eng::Text* Label() {
        auto* go = eng::GameObject::Create("Label", nullptr, eng::RectTransform::StaticType());
        auto* t = go->AddComponent<eng::Text>();
        t->SetFontSource(source);
        return t;
    }
    std::unique_ptr<eng::FontAtlas> atlas;
    // Built on the raw pointer of `atlas`. Members are destroyed in reverse order of declaration,
    // so this handle goes before the atlas; keep the two in this order.
    std::shared_ptr<eng::FontAtlasTextFont> source;
};

TEST_F(RichTextExtensionTest, TagsAreKeptInTheTextButNotAddedToTheAtlas) {
    eng::Text* t = Label();
    RichTextExtension::SafeSetText(*t, "<color=red>AB</color>");
    EXPECT_EQ(t->text(), "<color=red>AB</color>");
    // Only A and B take up room. If the tag were counted, letters such as "c", "o" and "l" would
    // raise the number and fill the small atlas for nothing.
    EXPECT_EQ(atlas->glyphCount(), 2);
    // "<size=3>" has no closing tag and still disappears, so tags are removed one by one without
    // being matched in pairs.
    EXPECT_EQ(RichTextExtension::StripTags("<b>x</b><size=3>y"), "xy");
}

TEST_F(RichTextExtensionTest, AFullAtlasIsClearedAndEveryRegisteredLabelAddedAgain) {
    eng::Text* a = Label();
    eng::Text* b = Label();
    RichTextExtension::SafeSetText(*a, "ABC");
    RichTextExtension::SafeSetText(*b, "DEF");
    // The test depends on the atlas being full at this point. With room to spare, the next call
    // could add its glyphs without clearing anything, hence the fatal assertion.
    ASSERT_EQ(atlas->glyphCount(), 6);
    uint64_t generation = atlas->generation();
    eng::Log::Capture cap;
    // Old glyphs (A to F) leave no room for new ones: the atlas is emptied and rebuilt from what the
    // labels show now.
    RichTextExtension::SafeSetText(*a, "<b>GHI</b>");
    // The glyph count is six before and after, so it can't show that the atlas was rebuilt. The
    // changed generation does.
    EXPECT_NE(atlas->generation(), generation);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
    EXPECT_EQ(a->text(), "<b>GHI</b>");
    // A, B and C are gone because no label shows them any more. D, E and F had to be added again
    // for `b`, although the call was made for `a`.
    EXPECT_EQ(atlas->glyphCount(), 6) << "G, H, I and D, E, F";
    EXPECT_TRUE(a->cachedTextGenerator().missingCharacters().empty());
    EXPECT_TRUE(b->cachedTextGenerator().missingCharacters().empty());
}

TEST_F(RichTextExtensionTest, TextThatCannotFitIsStillSetAndReported) {
    eng::Text* gone = Label();
    RichTextExtension::SafeSetText(*gone, "Q");
    // The label is destroyed at once while it is still registered, which leaves an entry that the
    // next SafeSetText has to deal with.
    eng::Object::DestroyImmediate(gone->gameObject());
    eng::Text* t = Label();
    eng::Log::Capture cap;
    // Sixteen different capitals exceed the room for about six, so even emptying the atlas first
    // can't make them fit.
    RichTextExtension::SafeSetText(*t, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(t->text(), "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Add text in atlas failure. Text[ABCDEFGHIJKLMNOP] Missing["))
        << cap.Dump();
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << "once per affected label";
    // A Ref tests false once its object is destroyed, so an entry left over from `gone` would fail
    // here.
    for (const eng::Ref<eng::Text>& r : RichTextExtension::RegisteredTexts()) EXPECT_TRUE(r) << "destroyed labels leave";
}

}  // namespace
