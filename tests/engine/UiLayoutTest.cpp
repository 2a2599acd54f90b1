// Canvas layout maths: rectangles from anchors, pivots and sizes, direct position writes, re-parenting
// and templates, canvas scaling to the reference resolution, and the layout groups.
#include "engine/platform/Screen.h"
#include "engine/serialize/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace test {

// A controller that only counts the layout passes of its tree.
class LayoutPassCounter : public eng::Component, public eng::ILayoutController {
    MR_TYPE(LayoutPassCounter, eng::Component)
    void SetLayoutHorizontal() override { ++passes; }
    // Left empty so that a pass adds one to the count, not two: only the horizontal step is
    // counted.
    void SetLayoutVertical() override {}
    // Nothing is appended, so the growing count is not reported as a setting of the layout.
    void AppendLayoutSettings(std::vector<uint64_t>&) const override {}
    // Never reset; the test that uses it compares the count before and after a change.
    int passes = 0;
};
MR_DEFINE_TYPE(LayoutPassCounter)

}  // namespace test

namespace {

using eng::RectTransform;
using eng::Vector2;
using eng::Vector3;

// Each test starts on a 1080×1920 screen with one overlay canvas covering it, so the centre of the
// root is at (540, 960) and world units are screen pixels. The pixel positions expected below are
// worked out from that.
class UiLayoutTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Set before the canvas is made. It also undoes the other sizes that some tests leave in
        // this static setting.
        eng::Screen::SetSize(1080, 1920);
        // Asking for a RectTransform at creation makes the object's transform one, which
        // canvas->rectTransform() and the casts in Make rely on.
        auto* go = eng::GameObject::Create("Canvas", nullptr, RectTransform::StaticType());
        canvas = go->AddComponent<eng::Canvas>();
        root = canvas->rectTransform();
        ui = eng::UISystem::Current();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // system.
        ASSERT_NE(ui, nullptr);
        // One pass up front gives the root its screen-sized rectangle before a test places
        // anything in it.
        ui->UpdateLayout();
    }
    // The cast is valid because the object is created with RectTransform as its transform type.
    // Objects made here start with anchors and pivot at the centre: with only a size set, they sit
    // around the middle of their parent.
    RectTransform* Make(const char* name, eng::Transform* parent) {
        auto* go = eng::GameObject::Create(name, parent, RectTransform::StaticType());
        return static_cast<RectTransform*>(go->transform());
    }
    // An item whose wanted size comes from a LayoutElement, for the groups to read. A flexible
    // weight of -1, the default, claims no weighted share of the spare room: such an item grows
    // only where the group force-expands its children.
    RectTransform* Child(RectTransform* parent, Vector2 preferred, Vector2 flexible = Vector2(-1.0f)) {
        RectTransform* rt = Make("Item", parent);
        auto* le = rt->gameObject()->AddComponent<eng::LayoutElement>();
        le->SetPreferredWidth(preferred.x);
        le->SetPreferredHeight(preferred.y);
        le->SetFlexibleWidth(flexible.x);
        le->SetFlexibleHeight(flexible.y);
        return rt;
    }
    static eng::Rect WorldRect(const RectTransform* rt) {
        std::array<Vector3, 4> c;
        // Corners 0 and 2 are opposite ones, the lower-left and the upper-right, so their
        // difference is the size. This holds only for rectangles that are not rotated.
        rt->GetWorldCorners(c);
        return eng::Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
    }
    eng::Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    eng::UISystem* ui = nullptr;
};

// Compares with a tolerance because the corners come out of float matrix products. EXPECT rather
// than ASSERT lets one run report all four values that differ.
void ExpectRect(const eng::Rect& got, const eng::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

TEST_F(UiLayoutTest, OverlayCanvasCoversTheScreenInPixels) {
    ExpectRect(WorldRect(root), eng::Rect(0, 0, 1080, 1920), "canvas");
    // The position is that of the pivot, here the centre: 1080 / 2 and 1920 / 2.
    EXPECT_EQ(root->position(), Vector3(540, 960, 0));
    EXPECT_EQ(canvas->scaleFactor(), 1.0f);
}

// A parent of 400×200 with its pivot at its lower-left corner, placed at (100, 50) on the screen.
struct AnchorCase {
    // Used in failure messages and, with its punctuation replaced, as the name of the test.
    const char* name;
    // The cases fill these by position, so changing their order silently changes the meaning of
    // every case.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    eng::Rect world;  // expected, in screen pixels
};

class UiAnchorTest : public UiLayoutTest, public testing::WithParamInterface<AnchorCase> {};

// Take the top-right case: the parent spans 100..500 by 50..250, so the anchor is at (500, 250).
// The anchored position (-10, -10) puts the pivot at (490, 240), and as the pivot is the
// upper-right corner of a 50×30 box, the box starts at (440, 210).
TEST_P(UiAnchorTest, RectangleFollowsAnchorsPivotAndSize) {
    const AnchorCase& c = GetParam();
    RectTransform* parent = Make("Parent", root);
    // With anchors and pivot all at zero, the anchored position is directly the lower-left corner
    // on the screen.
    parent->SetAnchors(Vector2(0), Vector2(0));
    parent->SetPivot(Vector2(0));
    parent->SetSizeDelta(Vector2(400, 200));
    parent->SetAnchoredPosition(Vector2(100, 50));
    RectTransform* rt = Make("Child", parent);
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    ExpectRect(WorldRect(rt), c.world, c.name);
    // The local rectangle has the pivot at its origin.
    eng::Rect r = rt->rect();
    // A pivot of (1, 1) on a 50×30 box gives a rectangle starting at (-50, -30). World sizes can
    // be used here because nothing in the chain is scaled.
    EXPECT_NEAR(r.x, -c.pivot.x * c.world.width, 1e-3f);
    EXPECT_NEAR(r.y, -c.pivot.y * c.world.height, 1e-3f);
}

// When the anchors are apart, sizeDelta is added to the span between them: the right half spans
// 300..500, so 200 - 10 leaves a width of 190, and the left pivot moved by 10 starts it at 310.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiAnchorTest,
    testing::Values(AnchorCase{"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40},
                               eng::Rect(250, 130, 100, 40)},
                    AnchorCase{"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
                               eng::Rect(110, 60, 380, 180)},
                    AnchorCase{"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30},
                               eng::Rect(440, 210, 50, 30)},
                    AnchorCase{"bottom strip, offset up", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 20},
                               eng::Rect(100, 55, 400, 20)},
                    AnchorCase{"right half, pivot left", {0.5f, 0}, {1, 1}, {0, 0.5f}, {10, 0}, {-10, 0},
                               eng::Rect(310, 50, 190, 200)}),
    [](const testing::TestParamInfo<AnchorCase>& i) {
        // gtest accepts only letters, digits and underscores in a parameter name, and names must
        // be unique within the suite. "centred point" becomes "centred_point"; two cases that
        // differ only in punctuation would collide.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(UiLayoutTest, ParentResizeMovesAnchoredChildrenAndOffsetsRoundTrip) {
    RectTransform* parent = Make("Parent", root);
    parent->SetSizeDelta(Vector2(400, 200));
    RectTransform* rt = Make("Child", parent);
    // Anchored to the whole parent, so the offsets act as margins: 400 - 10 - 30 = 360 wide and
    // 200 - 20 - 40 = 140 high. After the resize below the same margins give 560 by 240.
    rt->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    rt->SetOffsetMin(Vector2(10, 20));
    rt->SetOffsetMax(Vector2(-30, -40));
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rt->rect().size(), Vector2(360, 140));
    parent->SetSizeDelta(Vector2(600, 300));
    EXPECT_EQ(rt->rect().size(), Vector2(560, 240)) << "the margins stay, the size follows the parent";
    eng::Rect pr = WorldRect(parent), cr = WorldRect(rt);
    // Checked in world space as well, since the right size alone would not show that the child
    // sits at the right place. The upper offset of -40 is a margin of 40 below the parent's top.
    EXPECT_NEAR(cr.x - pr.x, 10, 1e-3f);
    EXPECT_NEAR(pr.yMax() - cr.yMax(), 40, 1e-3f);
}

TEST_F(UiLayoutTest, WritingThePositionMovesTheAnchoredPosition) {
    RectTransform* rt = Make("Label", root);
    rt->SetAnchors(Vector2(0), Vector2(0));  // anchored to the screen's lower-left corner
    rt->SetPosition(Vector3(300, 400, 7));   // overlay world positions are pixels
    EXPECT_EQ(rt->anchoredPosition(), Vector2(300, 400));
    // The anchors stay where they are, so a shift of the local position shifts the anchored
    // position by the same amount.
    rt->SetLocalPosition(rt->localPosition() + Vector3(5, -5, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(305, 395));
    ui->UpdateLayout();  // a layout pass keeps what was written
    // The 7 in z has no place in the two-dimensional anchored position, yet it has to survive the
    // layout pass.
    EXPECT_EQ(rt->position(), Vector3(305, 395, 7));
}

TEST_F(UiLayoutTest, ReparentingKeepsLayoutValuesOrWorldPlacementAsAsked) {
    RectTransform* a = Make("A", root);
    a->SetSizeDelta(Vector2(200, 200));
    a->SetAnchoredPosition(Vector2(-300, 0));
    RectTransform* b = Make("B", root);
    b->SetSizeDelta(Vector2(400, 100));
    b->SetAnchoredPosition(Vector2(200, 300));

    RectTransform* stretch = Make("Stretch", a);
    // Anchors at both corners and no extra size make the rectangle equal to its parent's, so after
    // the move it must match B in both place and size.
    stretch->SetAnchors(Vector2(0), Vector2(1));
    stretch->SetSizeDelta(Vector2(0));
    stretch->SetParent(b, false);
    ExpectRect(WorldRect(stretch), WorldRect(b), "local values kept: fills the new parent");

    RectTransform* point = Make("Point", a);
    point->SetSizeDelta(Vector2(10, 10));
    Vector3 before = point->position();
    // To stay at (240, 960) under B, whose centre is (740, 1260), the anchored position has to
    // become (-500, -300).
    point->SetParent(b, true);
    EXPECT_EQ(point->position(), before);
    // A pass places the rectangle from its anchored values, so it would pull the point away if the
    // move had changed only the world position.
    ui->UpdateLayout();
    EXPECT_EQ(point->position(), before) << "world placement kept across layout passes";
}

TEST_F(UiLayoutTest, TemplateInstanceTakesItsPlacementFromTheNewParent) {
    std::vector<std::string> errors;
    eng::GameObject* tpl = eng::SceneFile::BuildTemplate(
        R"({"objects": [{"id": 1, "name": "Fill", "transform": {"type": "RectTransform",
            "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [-20, -20], "m_AnchoredPosition": [0, 0]}},
           {"id": 2, "parent": 1, "name": "Corner", "transform": {"type": "RectTransform",
            "m_AnchorMin": [1, 1], "m_AnchorMax": [1, 1], "m_Pivot": [1, 1], "m_SizeDelta": [30, 30]}}]})",
        "test", errors);
    // The first error is shown if the build fails; the check for an empty list keeps front() from
    // being called on one.
    ASSERT_NE(tpl, nullptr) << (errors.empty() ? "" : errors.front());
    RectTransform* parent = Make("Panel", root);
    parent->SetSizeDelta(Vector2(300, 200));
    eng::GameObject* copy = eng::Instantiate(tpl, parent);
    auto* fill = static_cast<RectTransform*>(copy->transform());
    // The panel is centred at (540, 960) and measures 300×200. The delta of -20 leaves 280×180, so
    // half sizes of 140 and 90 are taken from the centre.
    ExpectRect(WorldRect(fill), eng::Rect(540 - 140, 960 - 90, 280, 180), "fill");
    auto* corner = static_cast<RectTransform*>(fill->Find("Corner"));
    ASSERT_NE(corner, nullptr);
    // The corner hangs on the upper-right of the fill, not of the panel: (680, 1050) less its own
    // 30 gives (650, 1020).
    ExpectRect(WorldRect(corner), eng::Rect(540 + 140 - 30, 960 + 90 - 30, 30, 30), "corner");
    // The template is a separate object from the copy placed under the panel, so the test destroys
    // it itself.
    eng::Object::DestroyImmediate(tpl);
}

struct ScalerCase {
    int screenW, screenH;
    float match;
    float expectedScale;
};

class UiScalerTest : public UiLayoutTest, public testing::WithParamInterface<ScalerCase> {};

// No reference resolution is set, so the scaler's default counts; the cases expect 1080×1920. The
// root's rectangle is in canvas units, for example 540 / 0.5 = 1080, while its world rectangle
// stays in screen pixels.
TEST_P(UiScalerTest, ScaleFollowsTheReferenceResolution) {
    const ScalerCase& c = GetParam();
    auto* scaler = canvas->gameObject()->AddComponent<eng::CanvasScaler>();
    scaler->SetMatchWidthOrHeight(c.match);
    eng::Screen::SetSize(c.screenW, c.screenH);
    ui->UpdateLayout();
    EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4f);
    EXPECT_NEAR(root->rect().width, c.screenW / c.expectedScale, 1e-2f);
    EXPECT_NEAR(root->rect().height, c.screenH / c.expectedScale, 1e-2f);
    ExpectRect(WorldRect(root), eng::Rect(0, 0, static_cast<float>(c.screenW), static_cast<float>(c.screenH)),
               "covers the screen");
}

// With a match of 0 the width ratio decides, with 1 the height ratio: 2400 / 1920 = 1.25. In the
// last case the ratios are 2 and 1, and halfway between their logarithms lies the square root of
// 2; a plain average would give 1.5.
INSTANTIATE_TEST_SUITE_P(Cases, UiScalerTest,
                         testing::Values(ScalerCase{540, 960, 0.0f, 0.5f},     // same aspect: half size
                                         ScalerCase{1080, 1920, 1.0f, 1.0f},  // the reference itself
                                         ScalerCase{1080, 2400, 0.0f, 1.0f},  // tall phone, width matched
                                         ScalerCase{1080, 2400, 1.0f, 1.25f},
                                         ScalerCase{2160, 1920, 0.5f, 1.41421356f}));  // log-space blend

// The box is centred at (640, 960) and covers 540..740 by 910..1010, so (690, 935) is 50 right of
// its pivot and 25 below. The camera is null because an overlay canvas is already in screen
// pixels.
TEST_F(UiLayoutTest, ScreenPointToLocalPointInRectangleOnAnOverlay) {
    RectTransform* rt = Make("Box", root);
    rt->SetSizeDelta(Vector2(200, 100));
    rt->SetAnchoredPosition(Vector2(100, 0));
    Vector2 local;
    ASSERT_TRUE(eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, Vector2(640 + 50, 960 - 25),
                                                                           nullptr, local));
    EXPECT_NEAR(local.x, 50, 1e-3f);
    EXPECT_NEAR(local.y, -25, 1e-3f);
    EXPECT_TRUE(eng::RectTransformUtility::RectangleContainsScreenPoint(rt, Vector2(700, 1000), nullptr));
    // 40 pixels left of the box, at the height of its centre.
    EXPECT_FALSE(eng::RectTransformUtility::RectangleContainsScreenPoint(rt, Vector2(500, 960), nullptr));
}

TEST_F(UiLayoutTest, VerticalGroupStacksChildrenFromTheTopWithPaddingAndSpacing) {
    RectTransform* box = Make("Column", root);
    box->SetSizeDelta(Vector2(300, 500));
    auto* v = box->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
    // The order is left, right, top, bottom: 10 and 20 leave 300 - 30 = 270 of width, the 30 comes
    // off the top and the 40 counts only in the preferred height.
    v->SetPadding({10, 20, 30, 40});
    v->SetSpacing(5);
    // Otherwise the 270 pixels left over from the height of 500 would be shared out and the
    // children would not keep their preferred heights.
    v->SetChildForceExpandHeight(false);
    RectTransform* a = Child(box, {100, 50});
    RectTransform* b = Child(box, {100, 80});
    RectTransform* c = Child(box, {100, 20});
    ui->UpdateLayout();
    eng::Rect br = WorldRect(box);
    // Widths fill the inside (control and force-expand width), heights are the preferred ones.
    ExpectRect(WorldRect(a), eng::Rect(br.x + 10, br.yMax() - 30 - 50, 270, 50), "a");
    // World y grows upwards, so each child is found by going down from the top edge: past the top
    // padding, the earlier children and the gaps, then its own height.
    ExpectRect(WorldRect(b), eng::Rect(br.x + 10, br.yMax() - 30 - 50 - 5 - 80, 270, 80), "b");
    ExpectRect(WorldRect(c), eng::Rect(br.x + 10, br.yMax() - 30 - 50 - 5 - 80 - 5 - 20, 270, 20), "c");
    // Three children have two gaps between them, and both paddings are included: 230 in all.
    EXPECT_FLOAT_EQ(v->preferredHeight(), 30 + 50 + 5 + 80 + 5 + 20 + 40);
}

TEST_F(UiLayoutTest, HorizontalGroupSharesExtraRoomByFlexibleWeight) {
    RectTransform* row = Make("Row", root);
    row->SetSizeDelta(Vector2(600, 100));
    auto* h = row->gameObject()->AddComponent<eng::HorizontalLayoutGroup>();
    // Force-expanding would give the fixed item a share of the spare room too.
    h->SetChildForceExpandWidth(false);
    RectTransform* fixed = Child(row, {100, 40});
    RectTransform* one = Child(row, {100, 40}, {1, -1});
    RectTransform* three = Child(row, {100, 40}, {3, -1});
    ui->UpdateLayout();
    // 300 px to share 1:3 on top of the preferred widths.
    EXPECT_NEAR(fixed->rect().width, 100, 1e-3f);
    // 600 less three times 100 leaves 300; a quarter of it makes 100 + 75, three quarters make 100
    // + 225.
    EXPECT_NEAR(one->rect().width, 175, 1e-3f);
    EXPECT_NEAR(three->rect().width, 325, 1e-3f);
    EXPECT_NEAR(WorldRect(three).xMax(), WorldRect(row).xMax(), 1e-3f);
    EXPECT_NEAR(fixed->rect().height, 100, 1e-3f) << "force-expanded height fills the row";
}

// The preferred widths need 200 and the minimums 100, while the row has 150. That is halfway
// between, so each child gets 50 + 0.5 × 50 = 75.
TEST_F(UiLayoutTest, HorizontalGroupShrinksTowardsMinimumWhenShort) {
    RectTransform* row = Make("Row", root);
    row->SetSizeDelta(Vector2(150, 50));
    row->gameObject()->AddComponent<eng::HorizontalLayoutGroup>()->SetChildForceExpandWidth(false);
    RectTransform* a = Child(row, {100, 10});
    RectTransform* b = Child(row, {100, 10});
    a->gameObject()->GetComponent<eng::LayoutElement>()->SetMinWidth(50);
    b->gameObject()->GetComponent<eng::LayoutElement>()->SetMinWidth(50);
    ui->UpdateLayout();
    EXPECT_NEAR(a->rect().width, 75, 1e-3f);
    EXPECT_NEAR(b->rect().width, 75, 1e-3f);
}

TEST_F(UiLayoutTest, InactiveAndIgnoringChildrenTakeNoPart) {
    RectTransform* row = Make("Row", root);
    row->SetSizeDelta(Vector2(300, 50));
    // Force-expanding is left on, so the children taking part split the full 300. Counting one
    // extra child would give 100 each, counting both 75.
    row->gameObject()->AddComponent<eng::HorizontalLayoutGroup>();
    RectTransform* a = Child(row, {10, 10});
    RectTransform* hidden = Child(row, {10, 10});
    hidden->gameObject()->SetActive(false);
    RectTransform* free = Child(row, {10, 10});
    free->gameObject()->GetComponent<eng::LayoutElement>()->SetIgnoreLayout(true);
    RectTransform* b = Child(row, {10, 10});
    ui->UpdateLayout();
    EXPECT_NEAR(a->rect().width, 150, 1e-3f);
    EXPECT_NEAR(b->rect().width, 150, 1e-3f);
}

TEST_F(UiLayoutTest, GridPlacesCellsRowByRow) {
    RectTransform* grid = Make("Grid", root);
    grid->SetSizeDelta(Vector2(330, 400));
    auto* g = grid->gameObject()->AddComponent<eng::GridLayoutGroup>();
    g->SetCellSize(Vector2(100, 50));
    g->SetSpacing(Vector2(10, 5));
    // With the columns fixed at three, their number does not depend on the grid's width.
    g->SetConstraint(eng::GridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(3);
    std::vector<RectTransform*> cells;
    // Plain objects without a LayoutElement are enough, as the group gives every cell the same
    // size.
    for (int i = 0; i < 5; ++i) cells.push_back(Make("Cell", grid));
    ui->UpdateLayout();
    eng::Rect gr = WorldRect(grid);
    for (int i = 0; i < 5; ++i) {
        // Cell 4 is in column 1 of row 1, so it starts one step of 100 + 10 to the right and one
        // step of 50 + 5 further down.
        int col = i % 3, row = i / 3;
        ExpectRect(WorldRect(cells[static_cast<size_t>(i)]),
                   eng::Rect(gr.x + col * 110.0f, gr.yMax() - row * 55.0f - 50, 100, 50), "cell " + std::to_string(i));
    }
    // Five cells in three columns take two rows, with one gap between them.
    EXPECT_FLOAT_EQ(g->preferredHeight(), 2 * 50 + 5);
}

TEST_F(UiLayoutTest, NestedGroupsAndAFitterSizeTheContent) {
    RectTransform* content = Make("Content", root);
    content->SetAnchors(Vector2(0, 1), Vector2(0, 1));
    // With the pivot on the top edge the content grows downwards, so its top stays at the screen's
    // upper edge, 1920.
    content->SetPivot(Vector2(0, 1));
    // A starting height of 0 means that the final 115 can only have come from the fitter.
    content->SetSizeDelta(Vector2(400, 0));
    auto* v = content->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
    v->SetSpacing(10);
    v->SetChildForceExpandHeight(false);
    auto* fitter = content->gameObject()->AddComponent<eng::ContentSizeFitter>();
    fitter->SetVerticalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
    Child(content, {50, 60});
    RectTransform* row = Make("Row", content);
    row->gameObject()->AddComponent<eng::HorizontalLayoutGroup>();
    RectTransform* left = Child(row, {80, 30});
    Child(row, {80, 45});
    ui->UpdateLayout();
    EXPECT_NEAR(row->rect().height, 45, 1e-3f) << "a row is as tall as its tallest child";
    EXPECT_NEAR(content->rect().height, 60 + 10 + 45, 1e-3f) << "the fitter grows the content";
    EXPECT_NEAR(left->rect().width, 200, 1e-3f) << "the row's width is shared by its two children";
    EXPECT_NEAR(WorldRect(content).yMax(), 1920, 1e-3f) << "kept at the top by its pivot";
}

// A group lays out its children wherever it sits in the canvas tree, and only while its object is
// active and it is enabled; without one working anywhere, the children keep the rectangles they were
// given.
TEST_F(UiLayoutTest, AGroupAnywhereInTheTreeLaysOutOnlyWhileItWorks) {
    struct Case {
        const char* what;
        int depth;  // objects between the canvas and the group's object
        bool groupEnabled;
        bool groupActive;
        bool laysOut;
    };
    const Case cases[] = {
        {"below the canvas", 0, true, true, true},
        {"deep in the tree", 3, true, true, true},
        {"switched off", 1, false, true, false},
        {"on an inactive object", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* parent = root;
        // Nests one object in the next, so the group's object ends up that many levels below the
        // canvas; with a depth of 0 it is a direct child.
        for (int i = 0; i < c.depth; ++i) parent = Make("Between", parent);
        RectTransform* column = Make("Column", parent);
        column->SetSizeDelta(Vector2(300, 500));
        auto* v = column->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
        v->SetChildForceExpandHeight(false);
        RectTransform* item = Child(column, {100, 50});
        // A size unlike anything the group would give, so that a child left alone can be told from
        // one laid out at 300×50.
        item->SetSizeDelta(Vector2(7, 9));
        v->SetEnabled(c.groupEnabled);
        column->gameObject()->SetActive(c.groupActive);
        ui->UpdateLayout();
        const Vector2 size = item->rect().size();
        if (c.laysOut) {
            EXPECT_NEAR(size.x, 300, 1e-3f);
            EXPECT_NEAR(size.y, 50, 1e-3f);
        } else {
            EXPECT_NEAR(size.x, 7, 1e-3f);
            EXPECT_NEAR(size.y, 9, 1e-3f);
        }
        // Clears the tree for the next case. The newest child of the root is the top of the chain
        // just built, and destroying it takes the column along; without a chain the column itself
        // goes.
        eng::Object::DestroyImmediate(c.depth > 0 ? root->children().back()->gameObject() : column->gameObject());
    }
}

}  // namespace

namespace {

// A tree with a working layout group is laid out again only when something its layout reads changed,
// and then it ends as a full layout would leave it; while nothing changes it is left alone.
TEST_F(UiLayoutTest, AnUnchangedTreeIsNotLaidOutAgainAndEveryChangeIs) {
    RectTransform* column = Make("Column", root);
    column->SetSizeDelta(Vector2(300, 500));
    auto* group = column->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    // Placed on the same object as the group, so its count follows the layout of the column. The
    // group inside Nested has no counter.
    auto* counter = column->gameObject()->AddComponent<test::LayoutPassCounter>();
    RectTransform* a = Child(column, {100, 50});
    RectTransform* b = Child(column, {100, 80});
    RectTransform* c = Child(column, {100, 20});
    RectTransform* nested = Make("Nested", root);  // a group of its own, moved into the column below
    nested->gameObject()->AddComponent<eng::HorizontalLayoutGroup>();
    Child(nested, {40, 40});

    // Reads the children afresh on each call, since cases below add, remove, move in and reorder
    // them.
    auto rects = [&] {
        std::vector<eng::Rect> out;
        for (eng::Transform* t : column->children()) out.push_back(WorldRect(static_cast<RectTransform*>(t)));
        return out;
    };
    ui->UpdateLayout();
    // How many passes the first layout takes is left open; only the growth after it is checked
    // exactly.
    const int first = counter->passes;
    EXPECT_GE(first, 1);
    ui->UpdateLayout();
    ui->UpdateLayout();
    EXPECT_EQ(counter->passes, first) << "nothing changed";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on one tree and build on each other: what is switched off is
    // switched on again next, and a is destroyed only after its last use. Sizing b by hand must
    // also trigger a layout, which writes the group's own size over it.
    const Case cases[] = {
        {"an element's preferred size", [&] { a->GetComponent<eng::LayoutElement>()->SetPreferredHeight(70); }},
        {"an element switched off", [&] { a->GetComponent<eng::LayoutElement>()->SetEnabled(false); }},
        {"an element switched on", [&] { a->GetComponent<eng::LayoutElement>()->SetEnabled(true); }},
        {"a child made inactive", [&] { b->gameObject()->SetActive(false); }},
        {"a child made active", [&] { b->gameObject()->SetActive(true); }},
        {"a child ignoring the layout", [&] { c->GetComponent<eng::LayoutElement>()->SetIgnoreLayout(true); }},
        {"a child taking part again", [&] { c->GetComponent<eng::LayoutElement>()->SetIgnoreLayout(false); }},
        {"a child sized by hand", [&] { b->SetSizeDelta(Vector2(5, 5)); }},
        {"a child moved by hand", [&] { b->SetAnchoredPosition(Vector2(33, -40)); }},
        {"the children's order", [&] { c->SetSiblingIndex(0); }},
        {"a child added", [&] { Child(column, {100, 30}); }},
        {"a group moved in", [&] { nested->SetParent(column, false); }},
        {"a child destroyed", [&] { eng::Object::DestroyImmediate(a->gameObject()); }},
        {"the spacing", [&] { group->SetSpacing(12); }},
        {"the padding", [&] { group->SetPadding({5, 6, 7, 8}); }},
        {"the group's own size", [&] { column->SetSizeDelta(Vector2(260, 480)); }},
        {"the screen", [&] { eng::Screen::SetSize(720, 1280); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int before = counter->passes;
        k.change();
        ui->UpdateLayout();
        // Exactly one more: none would mean that the change went unnoticed, two that the tree was
        // laid out more often than needed.
        EXPECT_EQ(counter->passes, before + 1) << "laid out once";
        // Taken before the full layout below, which would otherwise cover up a wrong result of the
        // normal pass.
        const std::vector<eng::Rect> got = rects();
        eng::LayoutRebuilder::Rebuild(root);  // a full layout, whatever changed
        const std::vector<eng::Rect> full = rects();
        // Fatal, because the loop below indexes both lists by the length of the first.
        ASSERT_EQ(got.size(), full.size());
        for (size_t i = 0; i < got.size(); ++i) ExpectRect(got[i], full[i], "child " + std::to_string(i));
        ui->UpdateLayout();
        EXPECT_EQ(counter->passes, before + 2) << "not again while nothing changes (the full layout counted one)";
    }
}

}  // namespace
