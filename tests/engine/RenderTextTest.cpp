// The glyph atlas and world text: glyphs from the built-in fonts (with the Japanese fallback), adding
// characters that may not fit, clearing, and text meshes that follow their text and the atlas.
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks glyph atlases and text meshes with two fonts that SetUp loads from the resource store; if
// either is absent the test is skipped. The atlas tests build a small FontAtlas of their own,
// choosing its size and font order, so they decide what fits and what is missing. The mesh tests
// draw from the shared FontAtlas::Default() instead, and two of them empty it to see that a mesh
// notices. Layout is brought up to date by ForceMeshUpdate, by reading the bounds or by running a
// frame.
class RenderTextTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        regular = eng::Resources::Load<eng::Font>("Fonts/DejaVuSans");
        japanese = eng::Resources::Load<eng::Font>("Fonts/VL-Gothic-Regular");
        if (!regular || !japanese)
            GTEST_SKIP() << "the built-in fonts are not in the store (build mr_generated_assets)";
    }
    std::shared_ptr<eng::Font> regular, japanese;
};

TEST_F(RenderTextTest, FontsReportTheirCharactersAndLineMetrics) {
    EXPECT_TRUE(regular->HasCharacter(U'A'));
    EXPECT_FALSE(regular->HasCharacter(U'進'));
    EXPECT_TRUE(japanese->HasCharacter(U'進'));
    EXPECT_GT(regular->ascender(), 0.5f);
    EXPECT_LT(regular->descender(), 0.0f);
    // The descender is negative, so subtracting it adds its depth: with 0.9 and -0.2 the span is
    // 1.1 and the line height must exceed 1.09. The 0.01 lets a line height equal to the span
    // pass.
    EXPECT_GT(regular->lineHeight(), regular->ascender() - regular->descender() - 0.01f);
}

TEST_F(RenderTextTest, GlyphsAreSignedDistancesInsideTheAtlas) {
    eng::FontAtlas atlas(256, 256);
    atlas.SetFonts(regular, nullptr, {japanese});
    eng::GlyphInfo g;
    ASSERT_TRUE(atlas.GetGlyph(U'\u25A0', false, g));  // a solid square
    EXPECT_GT(g.advance, 0.3f);
    EXPECT_GT(g.size.x, 0.3f);
    EXPECT_LT(g.uv.x, g.uv.z);
    EXPECT_LT(g.uv.y, g.uv.w);
    const eng::Texture2D& tex = *atlas.texture();
    // uv holds one corner in x and y and the opposite one in z and w, so their mean is the middle
    // of the glyph's cell. With uv.x 0.25 and uv.z 0.5 in a 256 wide texture, cx is 96.
    int cx = static_cast<int>((g.uv.x + g.uv.z) * 0.5f * static_cast<float>(tex.width()));
    int cy = static_cast<int>((g.uv.y + g.uv.w) * 0.5f * static_cast<float>(tex.height()));
    // The cell's left edge on the same row falls in the padding, because the cell is larger than
    // the drawn shape.
    int x0 = static_cast<int>(g.uv.x * static_cast<float>(tex.width()));
    EXPECT_GT(tex.GetPixel32(cx, cy).a, 200) << "inside the glyph: far above the edge value";
    EXPECT_LT(tex.GetPixel32(x0, cy).a, 100) << "the padding around it: below the edge value";
    ASSERT_TRUE(atlas.GetGlyph(U' ', false, g));
    EXPECT_GT(g.advance, 0.1f);
    EXPECT_EQ(g.size, eng::Vector2(0.0f)) << "blanks take no atlas room";
}

TEST_F(RenderTextTest, CharactersMissingFromTheFirstFontComeFromTheFallback) {
    eng::FontAtlas atlas(512, 512);
    atlas.SetFonts(regular, nullptr, {japanese});
    std::u32string missing;
    // The first font has no 進, so success with nothing missing shows that the fallback list was
    // searched.
    EXPECT_TRUE(atlas.TryAddCharacters(std::string_view("進化しました！ Go"), false, &missing));
    EXPECT_TRUE(missing.empty());
    eng::FontAtlas latinOnly(512, 512);
    latinOnly.SetFonts(regular, nullptr, {});
    // A and B are found, yet one absent character is enough for the call to return false. The
    // string was left empty by the first call, so the exact comparison below sees just this call's
    // result.
    EXPECT_FALSE(latinOnly.TryAddCharacters(std::string_view("A進B進"), false, &missing));
    EXPECT_EQ(missing, U"進") << "each missing character once";
}

TEST_F(RenderTextTest, AFullAtlasRefusesNewGlyphsUntilCleared) {
    eng::FontAtlas atlas(64, 64);
    atlas.SetFonts(regular, nullptr, {japanese});
    std::u32string missing;
    // The fonts have these sixteen letters, so here a missing character means one that found no
    // room in 64 by 64 texels.
    EXPECT_FALSE(atlas.TryAddCharacters(std::string_view("ABCDEFGHIJKLMNOP"), false, &missing));
    EXPECT_FALSE(missing.empty());
    EXPECT_LT(atlas.glyphCount(), 16);
    // The generation is compared for change and not for a particular value; it tells holders of
    // old uv rectangles that these no longer apply.
    uint64_t before = atlas.generation();
    atlas.Clear();
    EXPECT_NE(atlas.generation(), before);
    EXPECT_EQ(atlas.glyphCount(), 0);
    eng::GlyphInfo g;
    EXPECT_TRUE(atlas.GetGlyph(U'P', false, g)) << "room again after clearing";
}

TEST_F(RenderTextTest, TextMeshLaysOutOnChangeAndTellsItsSize) {
    auto* go = eng::GameObject::Create("Label");
    auto* t = go->AddComponent<eng::TextMesh>();
    t->SetText("+10");
    t->SetFontSize(10);
    // No ForceMeshUpdate comes first: reading the bounds has to bring the layout up to date by
    // itself.
    eng::Vector2 small = t->textBounds();
    EXPECT_GT(small.x, 0.5f);
    EXPECT_NEAR(small.y, regular->lineHeight(), 0.05f) << "font size 10 is a 1-unit em";
    t->SetText("+1000");
    EXPECT_GT(t->textBounds().x, small.x);
    t->SetFontSize(20);
    EXPECT_NEAR(t->textBounds().y, small.y * 2, 0.1f);
    // The tags must be taken as markup, and the two characters, which DejaVuSans may lack, must
    // come from the default atlas's own fallback.
    t->SetText("<color=#FF0000>進化</color>");
    t->ForceMeshUpdate();
    EXPECT_TRUE(t->missingCharacters().empty());
    // Centred on its object.
    eng::Bounds b = t->bounds();
    EXPECT_NEAR(b.center.x, 0.0f, 0.3f);
    EXPECT_NEAR(b.center.y, 0.0f, 0.5f);
}

// Asking for a layout lays the text out again only after something that shapes it changed (its text,
// style or box, or the atlas it draws from); asking again without a change leaves the mesh as it is.
TEST_F(RenderTextTest, TextMeshLaysOutAgainOnlyAfterAChange) {
    auto* t = eng::GameObject::Create("Label")->AddComponent<eng::TextMesh>();
    t->SetText("<b>120</b>");
    t->ForceMeshUpdate();
    const eng::Vector2 laidOut = t->textBounds();
    // The changes are plain function pointers, so the lambdas cannot capture and reach the mesh
    // through their argument.
    struct Case {
        const char* what;
        void (*change)(eng::TextMesh&);
        bool laysOut;
    };
    // The cases run in order on one mesh and their effects add up. "The same text" has to stand
    // before "a new text", or it would itself be a change.
    const Case cases[] = {
        {"nothing", [](eng::TextMesh&) {}, false},
        {"the same text", [](eng::TextMesh& m) { m.SetText("<b>120</b>"); }, false},
        {"the same size", [](eng::TextMesh& m) { m.SetFontSize(m.fontSize()); }, false},
        {"the transform's scale", [](eng::TextMesh& m) { m.transform()->SetLocalScale(eng::Vector3(1.4f)); }, false},
        {"the outline", [](eng::TextMesh& m) { m.SetOutlineWidth(0.2f); }, false},
        {"a new text", [](eng::TextMesh& m) { m.SetText("<b>121</b>"); }, true},
        {"a new size", [](eng::TextMesh& m) { m.SetFontSize(m.fontSize() + 2.0f); }, true},
        {"a new colour", [](eng::TextMesh& m) { m.SetColor(eng::Color(1, 0, 0, 1)); }, true},
        {"a new box", [](eng::TextMesh& m) { m.SetSize(eng::Vector2(3.0f, 1.0f)); }, true},
        {"a new alignment", [](eng::TextMesh& m) { m.SetAlignment(eng::TextMesh::Alignment::UpperLeft); }, true},
        {"rich text off", [](eng::TextMesh& m) { m.SetRichText(false); }, true},
        {"the atlas emptied", [](eng::TextMesh&) { eng::FontAtlas::Default().Clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the change, so a layout done inside the setter would be counted too.
        const uint64_t before = t->layoutCount();
        c.change(*t);
        t->ForceMeshUpdate();
        // The second call has nothing left to do; if it laid out again, a changing case would
        // count 2 instead of 1.
        t->ForceMeshUpdate();
        EXPECT_EQ(t->layoutCount(), before + (c.laysOut ? 1 : 0));
    }
    // Text and markup go back to their first state, but the font size stays 2 larger and the box 3
    // by 1, so the bounds must differ from the first layout.
    t->SetText("<b>120</b>");
    t->SetRichText(true);
    EXPECT_GT(t->textBounds().x, 0.0f);
    EXPECT_NE(t->textBounds(), laidOut) << "the new size and box still show after the skipped layouts";
}

TEST_F(RenderTextTest, TextMeshesRebuildAfterTheAtlasIsCleared) {
    auto* cam = eng::GameObject::Create("Camera");
    // The label stays at the origin, so the camera is moved back along z to have it in view.
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<eng::Camera>();
    auto* t = eng::GameObject::Create("Label")->AddComponent<eng::TextMesh>();
    t->SetText("AB");
    Frames(1);
    auto* rs = engine->GetSubsystem<eng::RenderSystem>();
    ASSERT_EQ(rs->lastFrame().batches.size(), 1u);
    eng::FontAtlas::Default().Clear();
    // Nothing on the label was changed, so the frame itself has to notice the emptied atlas. The
    // count of 2 is A and B.
    Frames(1);
    EXPECT_EQ(eng::FontAtlas::Default().glyphCount(), 2) << "the label put its glyphs back";
}

}  // namespace
