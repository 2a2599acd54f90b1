// Canvas text layout: wrapping (at spaces, between Japanese characters, inside over-long words), line
// starts, truncation and the characters that fit, rich-text tags, alignment and preferred sizes; the
// canvas label over the real glyph atlas, including an atlas that runs full.
#include "engine/platform/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlasTextFont.h"
#include "engine/ui/ITextFont.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using eng::TextGenerationSettings;
using eng::TextGenerator;
using eng::Vector2;

// Every glyph half an em wide and 0.7 em tall; lines 1 em apart. Characters listed in `missing` are
// not available.
class MonoFont : public eng::ITextFont {
public:
    // A character in `missing` returns false before `out` is touched, so the caller must not rely
    // on the metrics after a failure. Sizes are in ems: at font size 20 a regular glyph advances
    // 0.5 * 20 = 10 units and a bold one 12.
    bool GetGlyph(char32_t c, bool bold, eng::GlyphMetrics& out) override {
        if (missing.find(c) != std::u32string::npos) return false;
        out.advance = bold ? 0.6f : 0.5f;
        // A space advances like a letter but has zero size, and its bearing and uv stay as the
        // caller passed them.
        if (c == U' ') {
            out.size = Vector2(0.0f);
            return true;
        }
        out.bearing = Vector2(0.0f, 0.7f);
        out.size = Vector2(0.5f, 0.7f);
        out.uv = eng::Vector4(0, 0, 1, 1);
        return true;
    }
    // Ascender and descender span 0.8 + 0.2 = 1 em, the same as lineHeight, so lines stack without
    // a gap and a line at size 20 is exactly 20 units tall.
    float ascender() const override { return 0.8f; }
    float descender() const override { return -0.2f; }
    float lineHeight() const override { return 1.0f; }
    // The generator tests look at geometry alone, so no texture is needed.
    const eng::Texture* atlasTexture() const override { return nullptr; }
    // Fill this before calling Populate; GetGlyph consults it on each request.
    std::u32string missing;
};

// Font size 20: every character is 10 units wide, every line 20 units tall.
TextGenerationSettings Settings(MonoFont& font, Vector2 box) {
    TextGenerationSettings s;
    // The settings hold only a pointer, so the font must outlive them.
    s.font = &font;
    s.fontSize = 20;
    s.extents = box;
    s.pivot = Vector2(0, 1);  // the box hangs from its top-left corner at the origin
    return s;
}

// The starts index characters of the source string, not bytes and not visible glyphs: a kana
// counts as one, and rich-text tags are counted too.
std::vector<int> LineStarts(const TextGenerator& g) {
    std::vector<int> v;
    for (const eng::UILineInfo& l : g.lines()) v.push_back(l.startCharIdx);
    return v;
}

// One wrapping example. The width is in units of which a regular character takes 10, and `starts`
// holds the expected source index of the first character of each line.
struct WrapCase {
    const char* name;
    const char* text;
    float width;
    std::vector<int> starts;
};

class UiTextWrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(UiTextWrapTest, LinesBreakWhereTheBoxEnds) {
    const WrapCase& c = GetParam();
    MonoFont font;
    TextGenerator g;
    // A height of 1000 has room for 50 lines, so truncation cannot hide a wrapping error.
    g.Populate(c.text, Settings(font, {c.width, 1000}));
    EXPECT_EQ(LineStarts(g), c.starts) << c.name;
}

// In "at_spaces", "aaa bbb" would need 70 of 65 units, so bbb moves down and starts at index 4. In
// "empty_lines_count" the second newline, index 2, is itself the start of the empty line. In
// "latin_after_japanese" abc would end at 60 of 50 units and moves down whole, to index 3. In
// "tags_take_no_room" the second line starts at 11, the opening bracket of the colour tag, since
// the ten characters of the bold part and a space come before it. Names become part of the test
// name, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiTextWrapTest,
    testing::Values(WrapCase{"fits", "hello", 100, {0}},
                    WrapCase{"at_spaces", "aaa bbb ccc", 65, {0, 4, 8}},  // six and a half characters a line
                    WrapCase{"spaces_hang_at_line_end", "aaa   bbb", 40, {0, 6}},
                    WrapCase{"long_word_is_split", "abcdefghij", 40, {0, 4, 8}},
                    WrapCase{"newline", "ab\ncd", 100, {0, 3}},
                    WrapCase{"empty_lines_count", "a\n\nb", 100, {0, 2, 3}},
                    WrapCase{"japanese_breaks_anywhere", "あいうえおかきくけこ", 40, {0, 4, 8}},
                    WrapCase{"latin_after_japanese", "あいうabc def", 50, {0, 3, 7}},
                    WrapCase{"tags_take_no_room", "<b>aaa</b> <color=red>bbb</color>", 55, {0, 11}}),
    [](const testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

TEST(UiTextTest, TruncationKeepsWholeLinesAndCountsTheCharactersThatFit) {
    MonoFont font;
    TextGenerator g;
    g.Populate("aaa bbb ccc", Settings(font, {65, 45}));  // three lines; room for two of 20
    EXPECT_EQ(LineStarts(g), (std::vector<int>{0, 4}));
    // The two kept lines are "aaa " and "bbb ": the space at which a line breaks counts as
    // visible, giving 4 + 4 = 8 of the 11 characters.
    EXPECT_EQ(g.characterCountVisible(), 8);
    EXPECT_EQ(g.characterCount(), 11);
    auto s = Settings(font, {65, 45});
    // With vertical overflow allowed, the same box of 45 units no longer cuts off the third line.
    s.verticalOverflow = eng::VerticalWrapMode::Overflow;
    g.Populate("aaa bbb ccc", s);
    EXPECT_EQ(g.characterCountVisible(), 11);
    g.Populate("aaa", Settings(font, {75, 10}));  // not even one line fits
    EXPECT_EQ(g.lineCount(), 0);
    EXPECT_EQ(g.characterCountVisible(), 0);
}

TEST(UiTextTest, RichTextTagsStyleTheGlyphs) {
    MonoFont font;
    TextGenerator g;
    auto s = Settings(font, {1000, 1000});
    s.color = eng::Color::White();
    g.Populate("a<color=#FF000080>b<b>c</b></color><u>d</u><size=40>e</size>", s);
    // One quad for each of a, b, c, d and e; recognised tags produce none.
    ASSERT_EQ(g.quads().size(), 5u);
    EXPECT_EQ(g.quads()[0].color, eng::Color32(255, 255, 255, 255));
    // The last hex pair of the tag is alpha: 80 is 128.
    EXPECT_EQ(g.quads()[1].color, eng::Color32(255, 0, 0, 128));
    EXPECT_TRUE(g.quads()[2].bold);
    EXPECT_FALSE(g.quads()[1].bold);
    EXPECT_EQ(g.quads()[3].color, eng::Color32(255, 255, 255, 255)) << "colour ends with </color>";
    EXPECT_NEAR(g.quads()[4].max.y - g.quads()[4].min.y, 0.7f * 40, 1e-4f) << "<size=40>";
    ASSERT_EQ(g.underlines().size(), 1u);
    // The underline begins at the left edge of d, the fourth quad.
    EXPECT_NEAR(g.underlines()[0].min.x, g.quads()[3].min.x, 1e-4f);
    EXPECT_NEAR(g.lines()[0].height, 40, 1e-4f) << "the line is as tall as its largest text";
    // Names, quoted names, unknown and broken tags.
    g.Populate("<color=\"black\">x</color><blink>y<color=nope>z", s);
    EXPECT_EQ(g.quads()[0].color, eng::Color32(0, 0, 0, 255));
    // The terms are x, the 7 characters of the unknown blink tag, y, the 12 of the colour tag with
    // an unknown name, and z.
    EXPECT_EQ(g.quads().size(), 1u + 7u + 1u + 12u + 1u) << "unknown tags are shown as written";
    s.richText = false;
    g.Populate("<b>x</b>", s);
    // With rich text off, all 8 characters are drawn, brackets included.
    EXPECT_EQ(g.quads().size(), 8u);
    EXPECT_EQ(TextGenerator::StripTags("<color=red>A</color><u>B</u> <x>"), "AB <x>");
}

TEST(UiTextTest, AlignmentPlacesLinesInTheBox) {
    MonoFont font;
    TextGenerator g;
    auto s = Settings(font, {100, 100});
    s.pivot = Vector2(0.5f, 0.5f);  // box from (-50, -50) to (50, 50)
    s.alignment = eng::TextAnchor::MiddleCenter;
    g.Populate("abcd", s);  // 40 wide, 20 tall
    ASSERT_EQ(g.quads().size(), 4u);
    // Centring 40 units in a box around the origin gives -20 to 20; the 20 unit line has its top
    // at 10 in the same way.
    EXPECT_NEAR(g.quads().front().min.x, -20, 1e-4f);
    EXPECT_NEAR(g.lines()[0].topY, 10, 1e-4f);
    s.alignment = eng::TextAnchor::LowerRight;
    g.Populate("abcd", s);
    EXPECT_NEAR(g.quads().back().max.x, 50, 1e-4f);
    // The box bottom is at -50 and the line is 20 tall, so its top lies at -30.
    EXPECT_NEAR(g.lines()[0].topY, -30, 1e-4f);
}

TEST(UiTextTest, PreferredSizesMeasureUnwrappedWidthAndWrappedHeight) {
    MonoFont font;
    TextGenerator g;
    // The width is that of the longest line between newlines, 7 characters or 70 units; the zero
    // extents do not wrap it.
    EXPECT_NEAR(g.GetPreferredWidth("aaa bbb\ncc", Settings(font, {0, 0})), 70, 1e-4f);
    // The height does depend on the box width: 65 units give three lines of 20, while the zero box
    // height truncates nothing.
    EXPECT_NEAR(g.GetPreferredHeight("aaa bbb ccc", Settings(font, {65, 0})), 60, 1e-4f);
}

TEST(UiTextTest, MissingGlyphsKeepTheirRoomAndAreReported) {
    MonoFont font;
    font.missing = U"★";
    TextGenerator g;
    g.Populate("a★b★", Settings(font, {1000, 1000}));
    EXPECT_EQ(g.quads().size(), 2u);
    // The star occurs twice in the text but is reported once.
    EXPECT_EQ(g.missingCharacters(), U"★");
    // The a takes 0 to 10 and the star 10 to 20, so b starts at 20. MonoFont gives no advance for
    // a missing character, so this width does not come from the failed lookup.
    EXPECT_NEAR(g.quads()[1].min.x, 20, 1e-4f) << "the missing star keeps its room";
}

TEST(UiTextTest, Utf8RoundTripsAndReplacesBrokenBytes) {
    // These characters take 1, 2, 3 and 4 bytes in UTF-8, so each encoded length is covered, and
    // Length counts 4 characters in 10 bytes.
    std::string s = "aé€😀";
    EXPECT_EQ(eng::Utf8::Decode(s), U"aé€😀");
    EXPECT_EQ(eng::Utf8::Encode(eng::Utf8::Decode(s)), s);
    EXPECT_EQ(eng::Utf8::Length(s), 4u);
    // A byte that can never occur in UTF-8 becomes one replacement character, and so do the two
    // bytes of a cut-off sequence together. The literal is split because a hex escape would
    // otherwise take the following b as another digit.
    EXPECT_EQ(eng::Utf8::Decode("a\xff" "b\xe2\x82"), U"a\uFFFDb\uFFFD");
}

// The canvas label over the engine's real atlas.
class UiTextLabelTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        eng::Screen::SetSize(540, 960);
        auto* go = eng::GameObject::Create("Canvas", nullptr, eng::RectTransform::StaticType());
        go->AddComponent<eng::Canvas>();
        auto* t = eng::GameObject::Create("Label", go->transform(), eng::RectTransform::StaticType());
        label = t->AddComponent<eng::Text>();
        // The cast holds because the label object was created with RectTransform as its transform
        // type.
        static_cast<eng::RectTransform*>(t->transform())->SetSizeDelta({400, 200});
    }
    eng::Text* label = nullptr;
};

TEST_F(UiTextLabelTest, LabelDrawsGlyphsFromTheDefaultAtlasAndLaysOutAgainAfterAClear) {
    label->SetText("Hello あ");
    label->SetFontSize(40);
    const eng::UIMesh& mesh = label->GetMesh();
    EXPECT_TRUE(label->cachedTextGenerator().missingCharacters().empty())
        << "the Japanese fallback font supplies kana";
    EXPECT_EQ(label->mainTexture(), static_cast<const eng::Texture*>(eng::FontAtlas::Default().texture().get()));
    EXPECT_EQ(mesh.indices.size(), 6u * 6u) << "six glyph quads; the space has none";
    eng::FontAtlas& atlas = eng::FontAtlas::Default();
    atlas.Clear();
    EXPECT_EQ(atlas.glyphCount(), 0);
    label->GetMesh();  // the cleared atlas makes the label lay itself out again
    // The letter l is drawn twice but is one character, so six distinct characters are reached
    // only by counting the space.
    EXPECT_GE(atlas.glyphCount(), 6);
    EXPECT_EQ(label->GetMesh().indices.size(), 6u * 6u);
}

TEST_F(UiTextLabelTest, ANewColourReachesTheGlyphsOfATextAlreadyLaidOut) {
    label->SetText("Hi");
    label->SetColor(eng::Color(1, 0, 0, 1));
    ASSERT_FALSE(label->GetMesh().vertices.empty());
    EXPECT_EQ(label->GetMesh().vertices[0].color, eng::Color32(255, 0, 0, 255));
    label->SetColor(eng::Color(0, 0, 1, 0.5f));  // as a colour sequence does, frame after frame
    // Guards the index below: an empty mesh ends the test here instead of reading past the end.
    ASSERT_FALSE(label->GetMesh().vertices.empty());
    EXPECT_EQ(label->GetMesh().vertices[0].color, eng::Color32(0, 0, 255, 128));
}

TEST_F(UiTextLabelTest, AFullAtlasReportsMissingCharactersUntilCleared) {
    eng::FontAtlas small(256, 64);  // one row of a few glyphs
    auto regular = eng::Resources::Load<eng::Font>("Fonts/DejaVuSans");
    ASSERT_NE(regular, nullptr);
    small.SetFonts(regular, nullptr, {});
    auto source = std::make_shared<eng::FontAtlasTextFont>(&small);
    label->SetFontSource(source);
    std::u32string missing;
    // The alphabet is more than this atlas can hold. The call returns false and lists what did not
    // fit, and the atlas stays full for the label that follows.
    EXPECT_FALSE(source->TryAddCharacters(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, &missing));
    EXPECT_FALSE(missing.empty());
    EXPECT_EQ(missing.back(), U'Z');
    label->SetText("XYZ");
    EXPECT_FALSE(label->cachedTextGenerator().missingCharacters().empty()) << "no room for XYZ";
    source->ClearDynamicData();
    // Lays the text out again, so that the glyphs are requested from the emptied atlas and the
    // missing list is rebuilt.
    label->ForceMeshUpdate();
    EXPECT_TRUE(label->cachedTextGenerator().missingCharacters().empty()) << "room again after the clear";
    EXPECT_EQ(label->GetMesh().indices.size(), 3u * 6u);
}

}  // namespace
