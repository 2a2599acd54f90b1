// Panels: the operator table and the label, what each panel shows for its choice (label, colours
// quantised to 8 bits, decorations) and what it does to the game's real player group through the
// touching Player, acting once and only for a player on its lane. Built by the stage manager from rows
// on the fixture course with the game's templates; contacts are raised through each panel's hit area,
// and one run lets the group meet a panel through the physics step.
#include "engine/core/World.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/HitArea.h"
#include "src/common/GameDefine.h"
#include "src/stage/AttributePanel.h"
#include "src/stage/ExperiencePointPanel.h"
#include "src/stage/NumberPanel.h"
#include "src/stage/Panel.h"
#include "src/stage/RiseAndFallPanel.h"
#include "src/stage/StageManager.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "src/units/PlayerGroupParam.h"
#include "tests/EngineFixture.h"
#include "tests/game/CourseStageConfig.h"
#include "tests/game/GameTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using test::MakeRow;
using test::SetField;

using eng::Vector3;
using Kind = GameDefine::ObjectType;
using Op = NumberPanel::OperatorType;
using Row = StageDataTable::Data;

// The two ends of int, used below to push each kind of sum past its range: kMax + 1 must land on
// kMin, and kMin - 1 on kMax.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// ---------------------------------------------------------------------------------------------------
// The operator table and the label (no engine needed)

struct OperatorCase {
    Op op;
    int current;
    int value;
    int result;
};

// Calculate is called as a static function, so this suite needs neither the course fixture nor a
// booted engine.
class OperatorTableTest : public testing::TestWithParam<OperatorCase> {};

// Signed overflow is undefined in plain C++, so a row such as kMax + 1 can only have a fixed
// result if Calculate does its sums in a way that wraps.
TEST_P(OperatorTableTest, CombinesInWrapping32BitArithmetic) {
    const OperatorCase& c = GetParam();
    EXPECT_EQ(NumberPanel::Calculate(c.op, c.current, c.value), c.result);
}

// Division truncates toward zero, so -10 / 3 gives -3, and dividing by zero gives 0. The wrapping
// rows keep the low 32 bits: 65536 * 65536 is 2^32, which leaves 0; kMax * 2 is 4294967294, which
// reads as -2; kMin / -1 is 2147483648, which reads as kMin again.
INSTANTIATE_TEST_SUITE_P(
    Operators, OperatorTableTest,
    testing::Values(OperatorCase{Op::Plus, 4, 10, 14}, OperatorCase{Op::Plus, 5, 0, 5},
                    OperatorCase{Op::Minus, 4, 10, -6}, OperatorCase{Op::Multiply, 15, 2, 30},
                    OperatorCase{Op::Multiply, 7, -2, -14}, OperatorCase{Op::Divide, 10, 3, 3},
                    OperatorCase{Op::Divide, 10, -3, -3}, OperatorCase{Op::Divide, -10, 3, -3},
                    OperatorCase{Op::Divide, 7, 0, 0}, OperatorCase{Op::Divide, 0, 0, 0},
                    // Overflow wraps instead of being undefined.
                    OperatorCase{Op::Plus, kMax, 1, kMin}, OperatorCase{Op::Minus, kMin, 1, kMax},
                    OperatorCase{Op::Multiply, 65536, 65536, 0}, OperatorCase{Op::Multiply, kMax, 2, -2},
                    OperatorCase{Op::Divide, kMin, -1, kMin},
                    // No such operator: the current value.
                    OperatorCase{static_cast<Op>(0), 9, 3, 9}, OperatorCase{static_cast<Op>(5), 9, 3, 9},
                    OperatorCase{static_cast<Op>(-1), 9, 3, 9}));

// The label is the operator string, one blank and the operand with a fixed number of decimals. The
// operand keeps its own sign, so a minus panel of -3 shows both the typographic minus and a plain
// hyphen.
TEST(NumberPanelLabelTest, TheOperatorABlankAndTheOperandInFixedPoint) {
    EXPECT_EQ(NumberPanel::FormatLabel("+", 10, 0), "+ 10");
    EXPECT_EQ(NumberPanel::FormatLabel("+", 10, 1), "+ 10.0");
    EXPECT_EQ(NumberPanel::FormatLabel("\u00d7", 5, 2), "\u00d7 5.00");
    EXPECT_EQ(NumberPanel::FormatLabel("\u2212", -3, 0), "\u2212 -3");
    EXPECT_EQ(NumberPanel::FormatLabel("", kMin, 1), " -2147483648.0");
    EXPECT_EQ(NumberPanel::FormatLabel("x", 7, -2), "x 7") << "negative decimals read as none";
    EXPECT_EQ(NumberPanel::FormatLabel("{0}", 7, 0), "{0} 7") << "the operator string is not a pattern";
}

// ---------------------------------------------------------------------------------------------------
// Panels on the course

class PanelTest : public test::CourseTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before group is used.
    void SetUp() override {
        CourseTest::SetUp();
        if (HasFatalFailure()) return;
        group->OnDeathEvent.Add([this] { ++deaths; });
    }

    // Builds the rows and starts the stage (panels armed), without running any frame.
    void Build(const std::vector<Row>& rows, bool start = true) {
        // Init comes before Create, and SetUpdate(true) is what arms the panels. With start false
        // they exist and show their choice but ignore contacts, which is enough for the tests of
        // appearance.
        stage->Init();
        stage->Create(rows, StageSettingsDataTable::Data{});
        if (start) stage->SetUpdate(true);
    }

    // Finds the object built from row i. A wrong index or another panel type gives null rather
    // than a bad cast. This member template hides the class of the same name inside the fixture,
    // which is why the helpers write ::Panel for the type.
    template <class T>
    T* Panel(size_t i) const {
        const auto& list = stage->CreateStageObjectList();
        return i < list.size() ? dynamic_cast<T*>(list[i].get()) : nullptr;
    }

    // The result of TryGetPlayer is dropped on purpose: an index outside the group leaves null in
    // p, and that is what callers get.
    Player* Unit(int i) const {
        Player* p = nullptr;
        group->TryGetPlayer(i, p);
        return p;
    }

    // A contact reported by the panel's hit area.
    static void Touch(::Panel* panel, eng::Transform* who) {
        // The assertion returns from Touch only, so a panel without a hit area is reported as a
        // failure but the calling test carries on.
        HitArea* area = panel->GetComponentInChildren<HitArea>(true);
        ASSERT_TRUE(area);
        // Raising the event directly lets a test choose which unit touches which panel and in what
        // order, with no frame run. A null target is passed on as null, with the origin as the
        // contact point.
        area->OnHitEvent.Invoke(who, who ? who->position() : Vector3(0.0f));
    }

    // activeSelf reads the flag of the Visual object alone, so the state of its parents does not
    // matter here.
    static bool Shown(::Panel* panel) { return panel->transform()->Find("Visual")->gameObject()->activeSelf(); }
    static bool ShownPart(::Panel* panel, const char* path) {
        // A path that is not found reads as not shown, the same as a part that is switched off.
        eng::Transform* t = panel->transform()->Find(path);
        return t && t->gameObject()->activeSelf();
    }

    // The colour the board's property block gives "_BaseColor".
    static eng::Color BoardColor(::Panel* panel) {
        // The colour is read from the renderer's property block for material 0, because that is
        // where a panel puts its own colour; two panels can therefore differ while using one
        // template.
        auto* renderer = panel->transform()->Find("Visual/Board/Glass")->GetComponent<eng::Renderer>();
        eng::MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block, 0);
        return block.GetColor(::Panel::COLOR_PROPERTY_ID);
    }

    // Reads the text the mesh really holds, so the label is checked after SetValue has passed
    // through the whole panel and not just through FormatLabel.
    static std::string Label(::Panel* panel, const char* path = "Visual/Label") {
        return panel->transform()->Find(path)->GetComponent<eng::TextMesh>()->text();
    }

    // Raised by the handler added in SetUp, once for each death the group reports.
    int deaths = 0;
};

// countValue is the signed change the panel asks for and finalSize is what the group ends with.
// They part ways when the loss is larger than the group: 4 units asked to lose 10 end at 0, not at
// -6.
struct RiseCase {
    const char* name;
    Op op;
    int operand;
    int groupSize;
    int countValue;
    int finalSize;
};

// The panel fixture supplies the course and WithParamInterface adds the parameter, since the
// fixture already has its own test base.
class RiseAndFallPanelTest : public PanelTest, public testing::WithParamInterface<RiseCase> {};

TEST_P(RiseAndFallPanelTest, TheTargetCountMinusTheCurrentCountReachesTheGroup) {
    const RiseCase& c = GetParam();
    // Operator and operand travel through the row as floats and come back as integers; the values
    // used here are small enough to survive that exactly.
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, static_cast<float>(c.op), static_cast<float>(c.operand))});
    ASSERT_EQ(group->Count(), 5);
    // The course starts with 5 units, so the group is grown or shrunk by the difference before the
    // contact. The count at the moment of contact is the one the panel works from.
    if (c.groupSize > 5) group->Add(c.groupSize - 5);
    if (c.groupSize < 5) group->Remove(5 - c.groupSize);
    ASSERT_EQ(group->Count(), c.groupSize);

    auto* panel = Panel<RiseAndFallPanel>(0);
    ASSERT_TRUE(panel);
    // One unit makes the contact, yet the change applies to the whole group.
    Touch(panel, Unit(0)->transform());
    // The panel works out the target count and subtracts the current one. For 10 units divided by
    // 3 the target is 3, so the change is 3 - 10 = -7.
    EXPECT_EQ(panel->CountValue(), c.countValue);
    EXPECT_EQ(group->Count(), c.finalSize);
    // A loss that empties the group must report death exactly once, however far below zero the
    // target was; any other case must report none.
    EXPECT_EQ(deaths, c.finalSize == 0 ? 1 : 0);
    EXPECT_TRUE(panel->IsHit());
    EXPECT_FALSE(Shown(panel)) << "hidden once it has acted";
    // The group remembers the z of the panel it met. That memory is what lets it turn down a
    // second panel of the same row.
    EXPECT_FLOAT_EQ(group->LastPassingPosZ(), panel->transform()->position().z);
}

// Times two on 6 units aims at 12, a change of +6. Dividing 7 by zero aims at 0, a change of -7.
// Minus 10 on 4 units aims at -6, a change of -10. Dividing 10 by -3 aims at -3, a change of -13.
// The last three all leave an empty group.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiseAndFallPanelTest,
    testing::Values(RiseCase{"PlusAdds", Op::Plus, 3, 5, 3, 8}, RiseCase{"PlusZeroAddsNothing", Op::Plus, 0, 5, 0, 5},
                    RiseCase{"TimesTwoDoubles", Op::Multiply, 2, 6, 6, 12},
                    RiseCase{"DivideByZeroLosesEveryone", Op::Divide, 0, 7, -7, 0},
                    RiseCase{"MinusMoreThanTheGroupHolds", Op::Minus, 10, 4, -10, 0},
                    RiseCase{"DivideTruncates", Op::Divide, 3, 10, -7, 3},
                    RiseCase{"DivideByANegative", Op::Divide, -3, 10, -13, 0}),
    [](const testing::TestParamInfo<RiseCase>& info) { return std::string(info.param.name); });

// Unlike countValue above, expValue is the finished result of the operation and not a difference,
// because the group takes experience as an absolute value.
struct ExpCase {
    const char* name;
    Op op;
    int operand;
    int expValue;
};

class ExperiencePointPanelTest : public PanelTest, public testing::WithParamInterface<ExpCase> {};

TEST_P(ExperiencePointPanelTest, TheSharedExperienceCombinedWithTheOperandIsHandedToTheGroup) {
    const ExpCase& c = GetParam();
    Build({MakeRow(Kind::ExperiencePointPanel, 2, 0.5f, 0.5f, static_cast<float>(c.op), static_cast<float>(c.operand))});
    // 15 lies in the middle of the egg's range, so doubling it just reaches the top at 30 and
    // subtracting 20 goes below the bottom.
    group->SetExp(15);
    ASSERT_EQ(group->CurrentStatusData()->Exp(), 15);

    auto* panel = Panel<ExperiencePointPanel>(0);
    ASSERT_TRUE(panel);
    // Experience is shared by the group, so it makes no difference that the third unit makes the
    // contact.
    Touch(panel, Unit(2)->transform());
    EXPECT_EQ(panel->ExpValue(), c.expValue);
    // The group clamps to its type's range (the egg's runs 0..30).
    const int expected = std::clamp(c.expValue, 0, group->CurrentStatusData()->MaxExp());
    // The panel keeps the unclamped result while the group holds the clamped one: for minus 20 the
    // panel says -5 and the group ends at 0.
    EXPECT_EQ(group->CurrentStatusData()->Exp(), expected);
    EXPECT_FALSE(Shown(panel));
}

// From 15: times 2 is 30, minus 20 is -5, plus 5 is 20, and dividing by zero gives 0 by the rule
// of the operator table.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExperiencePointPanelTest,
    testing::Values(ExpCase{"TimesTwo", Op::Multiply, 2, 30}, ExpCase{"MinusBelowZero", Op::Minus, 20, -5},
                    ExpCase{"Plus", Op::Plus, 5, 20}, ExpCase{"DivideByZero", Op::Divide, 0, 0}),
    [](const testing::TestParamInfo<ExpCase>& info) { return std::string(info.param.name); });

TEST_F(PanelTest, AnAttributeRowOfTwoShowsWaterAndHandsOverWater) {
    // The two panels have different timings, so they are not one row and both may act in turn. The
    // row's 2 becomes Value() 1, and the row's 1 selects fire.
    Build({MakeRow(Kind::AttributePanel, 2, 0.25f, 0.5f, 2), MakeRow(Kind::AttributePanel, 4, 0.75f, 0.5f, 1)});
    auto* water = Panel<AttributePanel>(0);
    auto* fire = Panel<AttributePanel>(1);
    ASSERT_TRUE(water && fire);
    EXPECT_EQ(water->Value(), 1);
    EXPECT_TRUE(ShownPart(water, "Visual/Water"));
    EXPECT_FALSE(ShownPart(water, "Visual/Fire"));
    EXPECT_TRUE(ShownPart(fire, "Visual/Fire"));
    EXPECT_FALSE(ShownPart(fire, "Visual/WaterLabel"));
    EXPECT_NE(BoardColor(water), BoardColor(fire)) << "the choices look different";

    Player* player = Unit(0);
    // A player is only accepted on the panel's own lane, so its lane index is matched first to
    // keep the lane check out of this test.
    player->SetLaneIndex(water->LaneIndex());
    Touch(water, player->transform());
    EXPECT_EQ(water->AttributeValue, GameDefine::MonsterAttribute::Water);
    EXPECT_EQ(group->CurrentStatusData()->MonsterAttribute(), GameDefine::MonsterAttribute::Water);
    // The same player goes on to the later panel, and its choice replaces the one just taken.
    Touch(fire, player->transform());
    EXPECT_EQ(fire->AttributeValue, GameDefine::MonsterAttribute::Fire);
    EXPECT_EQ(group->CurrentStatusData()->MonsterAttribute(), GameDefine::MonsterAttribute::Fire);
}

// ---------------------------------------------------------------------------------------------------
// Which contact acts

// "+10 | x2" side by side (centres at x = -2 and +2): the panel nearest the group's centre acts, whichever
// is touched first; on the seam the row listed first does. The other is used up.
struct SeamCase {
    // Where the group's centre is placed before the contacts. At 0.3 it is 1.7 from the times-two
    // panel and 2.3 from the +10 panel, so times two wins.
    float groupX;
    bool plusFirst;  // the +10 panel is touched first
    int count;       // the group after both contacts (5 at the start)
};

class PanelSeamTest : public PanelTest, public testing::WithParamInterface<SeamCase> {};

TEST_P(PanelSeamTest, OfTwoPanelsSideBySideTheOneNearestTheGroupActs) {
    const SeamCase& c = GetParam();
    // Each panel covers half of the lane and they meet at x = 0. Operator 1 is plus and 3 is
    // multiply.
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.25f, 0.5f, 1, 10), MakeRow(Kind::RiseAndFallPanel, 2, 0.75f, 0.5f, 3, 2)});
    ASSERT_EQ(group->Count(), 5);
    // The group is moved after the stage is built and no frame runs afterwards, so it is still at
    // groupX when the contacts are raised.
    group->transform()->SetPosition({c.groupX, 0, 0});
    auto* plus = Panel<RiseAndFallPanel>(0);
    auto* times = Panel<RiseAndFallPanel>(1);
    Touch(c.plusFirst ? plus : times, Unit(0)->transform());
    // A different unit touches the second panel, as happens when a wide group straddles the seam.
    // If both panels acted, 5 units would become 30 or 20 instead of 15 or 10.
    Touch(c.plusFirst ? times : plus, Unit(1)->transform());
    EXPECT_EQ(group->Count(), c.count);
    EXPECT_TRUE(plus->IsHit() && times->IsHit()) << "both used up";
    EXPECT_NE(Shown(plus), Shown(times)) << "only the one that acted hides its board";
    // Another round with a third unit shows that neither panel has kept a second chance, the one
    // that lost included.
    Touch(plus, Unit(2)->transform());
    Touch(times, Unit(2)->transform());
    EXPECT_EQ(group->Count(), c.count) << "a row acts once";
}

// Every position is tried with both touch orders and must give the same count: 5 + 10 = 15 or 5 *
// 2 = 10.
INSTANTIATE_TEST_SUITE_P(Cases, PanelSeamTest,
                         testing::Values(SeamCase{0.0f, true, 15}, SeamCase{0.0f, false, 15},  // the seam: row 0
                                         SeamCase{0.3f, true, 10}, SeamCase{0.3f, false, 10},  // nearer x2
                                         SeamCase{-0.3f, true, 15}, SeamCase{-0.3f, false, 15}));

TEST_F(PanelTest, APlayerOnAnotherLaneIsRefusedButThePanelCountsAsPassed) {
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 10)});
    auto* panel = Panel<RiseAndFallPanel>(0);
    Player* player = Unit(0);
    // One past the panel's own lane index is enough to be refused.
    player->SetLaneIndex(panel->LaneIndex() + 1);
    Touch(panel, player->transform());
    EXPECT_EQ(group->Count(), 5);
    EXPECT_TRUE(panel->IsHit());
    // Passing is recorded although nothing was given, so the refusal spends the panel and the row
    // alike. Only the board stays visible, because it is hidden by acting and not by being hit.
    EXPECT_FLOAT_EQ(group->LastPassingPosZ(), panel->transform()->position().z);
    EXPECT_TRUE(Shown(panel));
}

TEST_F(PanelTest, AnythingButAPlayerSpendsThePanelWithoutEffect) {
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 10)});
    auto* panel = Panel<RiseAndFallPanel>(0);
    eng::GameObject* rock = eng::GameObject::Create("Rock");
    int raised = 0;
    // The handler counts only calls that name this very panel, so a wrong argument would show up
    // as a missing count.
    panel->OnHitEvent.Add([&](::Panel* p) { raised += p == panel ? 1 : 0; });
    Touch(panel, rock->transform());
    EXPECT_TRUE(panel->IsHit());
    EXPECT_EQ(raised, 1);
    // Zero is the value the group holds before any panel has reached it.
    EXPECT_FLOAT_EQ(group->LastPassingPosZ(), 0.0f) << "the player side was never asked";
    // The panel is already spent by the rock, so a real player coming later gets nothing and the
    // event stays quiet.
    Touch(panel, Unit(0)->transform());
    EXPECT_EQ(group->Count(), 5);
    EXPECT_EQ(raised, 1) << "ignored contacts raise nothing";
    // A null target on a spent panel must simply be ignored; getting past this line is the check.
    Touch(panel, nullptr);
}

TEST_F(PanelTest, ContactsBeforeThePanelIsArmedOrWithoutATargetAreIgnored) {
    // The stage is not started, so the panel is built but not yet armed.
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 10)}, false);
    auto* panel = Panel<RiseAndFallPanel>(0);
    Touch(panel, Unit(0)->transform());
    EXPECT_FALSE(panel->IsHit());
    EXPECT_EQ(group->Count(), 5);
    // Arms this one panel directly, without starting the stage, so that the null target is the
    // only reason left for ignoring the contact.
    panel->SetActive(true);
    Touch(panel, nullptr);
    EXPECT_FALSE(panel->IsHit());
    // An ignored contact must leave the hit area on, or the panel could not be met afterwards.
    // Turning the panel off does switch the area off.
    EXPECT_TRUE(panel->GetComponentInChildren<HitArea>()->IsActive());
    panel->SetActive(false);
    EXPECT_FALSE(panel->GetComponentInChildren<HitArea>()->IsActive());
}

TEST_F(PanelTest, WithManyHitsTheSamePanelHearsEveryContactButStillActsOnce) {
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 2)});
    auto* panel = Panel<RiseAndFallPanel>(0);
    // The flag is looked up on ::Panel and not on the derived type, because that is the class that
    // declares it.
    SetField<::Panel>(panel, "m_IsEnableManyHit", true);
    int raised = 0;
    panel->OnHitEvent.Add([&](::Panel*) { ++raised; });
    Touch(panel, Unit(0)->transform());
    Touch(panel, Unit(1)->transform());
    EXPECT_EQ(raised, 2);
    // With many hits allowed the panel never marks itself as spent, so the group alone stops the
    // repeat: 5 + 2 = 7, where a second helping would give 9.
    EXPECT_FALSE(panel->IsHit());
    EXPECT_EQ(group->Count(), 7) << "the player side refuses the repeat (same z)";
}

TEST_F(PanelTest, AnObjectAtTheStartLineNeverActs) {
    // Timing 0 puts the panel on the start line, at the z the group already holds as its last
    // passing position, so it is turned down like a repeat.
    Build({MakeRow(Kind::RiseAndFallPanel, 0, 0.5f, 0.5f, 1, 10)});
    Touch(Panel<RiseAndFallPanel>(0), Unit(0)->transform());
    EXPECT_EQ(group->Count(), 5);
}

TEST_F(PanelTest, TheGroupRunningThroughAPanelMeetsItThroughThePhysicsStep) {
    Build({MakeRow(Kind::RiseAndFallPanel, 1, 0.5f, 1.0f, 3, 2)});  // × 2 across the whole lane at z = 8
    auto* panel = Panel<RiseAndFallPanel>(0);
    const float panelZ = panel->transform()->position().z;
    // At most 240 steps, four seconds of play, so a group that never moves ends the loop instead
    // of hanging the test.
    for (int i = 0; i < 240 && group->transform()->position().z < panelZ + 3.0f; ++i)
        engine->Step(1.0f / 60.0f);
    // Tells a finished run from one that used up its steps. The bound is one unit short of the
    // loop's own, which leaves room for rounding.
    ASSERT_GT(group->transform()->position().z, panelZ + 2.0f) << "the group ran past the panel";
    EXPECT_TRUE(panel->IsHit());
    EXPECT_EQ(panel->CountValue(), 5);
    // All five units run through the panel, but the change of 5 * 2 - 5 = 5 is applied once.
    EXPECT_EQ(group->Count(), 10);
}

TEST_F(PanelTest, DestroyingAPanelUnsubscribesFromItsHitArea) {
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 10)});
    auto* panel = Panel<RiseAndFallPanel>(0);
    // The area is fetched before the panel goes, since panel must not be used afterwards. Only the
    // panel component is destroyed, so the area is still there to be asked about its listeners.
    HitArea* area = panel->GetComponentInChildren<HitArea>();
    EXPECT_EQ(area->OnHitEvent.Count(), 1u);
    eng::Object::DestroyImmediate(panel);
    EXPECT_TRUE(area->OnHitEvent.empty());
}

// ---------------------------------------------------------------------------------------------------
// What a panel shows

TEST_F(PanelTest, EachOperatorShowsItsSignColourAndArrows) {
    // The appearance is set while the panel is being built, so the stage need not be started.
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 10)}, false);
    auto* panel = Panel<RiseAndFallPanel>(0);
    ASSERT_TRUE(panel);
    struct Look {
        Op op;
        const char* label;
        const char* arrows;
    };
    // The order matters: the colours are collected in the same order and compared by index further
    // down.
    const std::vector<Look> looks = {{Op::Plus, "+ 10", "Visual/UpSingle"},
                                     {Op::Minus, "\u2212 10", "Visual/DownSingle"},
                                     {Op::Multiply, "\u00d7 10", "Visual/UpDouble"},
                                     {Op::Divide, "\u00f7 10", "Visual/DownDouble"}};
    std::vector<eng::Color> colours;
    for (const Look& look : looks) {
        // The choice made by the row is replaced in place, so each pass also has to clear the
        // arrows left by the one before.
        panel->SetValue(look.op, 10);
        EXPECT_EQ(Label(panel), look.label);
        // Both references point into the same vector, so comparing addresses tells whether this is
        // the operator now chosen. Exactly one of the four arrow parts may be on.
        for (const Look& other : looks)
            EXPECT_EQ(ShownPart(panel, other.arrows), &other == &look) << look.label << " / " << other.arrows;
        ASSERT_TRUE(panel->CurrentOperatorData());
        // Both sides are rounded to 8 bits per channel before comparing, so the float in the
        // record need not match the stored one exactly.
        const eng::Color32 expected(panel->CurrentOperatorData()->m_BaseColor);
        EXPECT_EQ(eng::Color32(BoardColor(panel)), expected) << "8 bits per channel";
        colours.push_back(BoardColor(panel));
    }
    // Gains and losses differ at a glance: red dominates the losses, not the gains.
    EXPECT_GT(colours[1].r, colours[1].g);
    // Index 1 is minus and 3 is divide, the losses; 0 is plus and 2 is multiply, the gains.
    EXPECT_GT(colours[3].r, colours[3].g);
    EXPECT_LT(colours[0].r, colours[0].g);
    EXPECT_LT(colours[2].r, colours[2].b);
}

TEST_F(PanelTest, AnOperatorWithoutARecordChangesNothing) {
    // The row chooses minus 7, which differs from the template's + 10, so a fall back to the
    // default would be noticed.
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 2, 7)}, false);
    auto* panel = Panel<RiseAndFallPanel>(0);
    const eng::Color before = BoardColor(panel);
    // Valid operators run from 1 to 4; these lie just outside on both sides. The operand 99 must
    // be dropped together with the operator, or the label would read minus 99.
    for (int op : {0, 5, -1}) {
        panel->SetValue(static_cast<Op>(op), 99);
        EXPECT_EQ(panel->OpeType(), Op::Minus);
        EXPECT_EQ(panel->Value(), 7);
        EXPECT_EQ(Label(panel), "\u2212 7");
        EXPECT_EQ(BoardColor(panel), before);
        EXPECT_TRUE(ShownPart(panel, "Visual/DownSingle"));
    }
}

TEST_F(PanelTest, ARowOperatorWithoutARecordKeepsTheCompleteDefaultChoice) {
    // The template's default is + 10; a row asking for operator 7 leaves it, decorations included.
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 7, 3)}, false);
    auto* panel = Panel<RiseAndFallPanel>(0);
    // The row's operand 3 is dropped along with its unknown operator, so the panel never shows a
    // mixture such as + 3.
    EXPECT_EQ(panel->OpeType(), Op::Plus);
    EXPECT_EQ(Label(panel), "+ 10");
    EXPECT_TRUE(ShownPart(panel, "Visual/UpSingle"));
    EXPECT_FALSE(ShownPart(panel, "Visual/DownSingle"));
}

TEST_F(PanelTest, TheLabelShowsTheConfiguredDecimals) {
    Build({MakeRow(Kind::ExperiencePointPanel, 2, 0.5f, 0.5f, 1, 5)}, false);
    auto* panel = Panel<ExperiencePointPanel>(0);
    // Setting the field does not redraw anything, so SetValue is called afterwards to build the
    // label again with two decimals.
    SetField<NumberPanel>(panel, "m_NumOfDecimalPlaces", 2);
    panel->SetValue(Op::Plus, 5);
    // The experience panel puts a smaller heading line above the usual label.
    EXPECT_EQ(Label(panel), "<size=55%>EXP</size>\n+ 5.00");
}

TEST_F(PanelTest, SetWidthSizesTheBoardPostsAndWidthFollowers) {
    Build({MakeRow(Kind::RiseAndFallPanel, 2, 0.5f, 0.5f, 1, 1)}, false);
    auto* panel = Panel<RiseAndFallPanel>(0);
    // The first argument is the new centre and the second the full width, so the posts stand at
    // half of 2.5 to either side: -1.25 and 1.25.
    panel->SetWidth(Vector3(1, 0, 30), 2.5f);
    EXPECT_EQ(panel->transform()->position(), Vector3(1, 0, 30));
    eng::Transform* board = panel->transform()->Find("Visual/Board");
    EXPECT_FLOAT_EQ(board->localScale().x, 2.5f);
    EXPECT_FLOAT_EQ(board->localScale().y, 1.0f) << "only x follows";
    EXPECT_FLOAT_EQ(panel->transform()->Find("Visual/LeftPost")->localPosition().x, -1.25f);
    EXPECT_FLOAT_EQ(panel->transform()->Find("Visual/RightPost")->localPosition().x, 1.25f);
    // The hit box follows the width as well, so the area that reacts matches the board the player
    // sees.
    EXPECT_FLOAT_EQ(panel->transform()->Find("HitBox")->localScale().x, 2.5f);
    EXPECT_FLOAT_EQ(panel->transform()->Find("Visual/Floor")->localScale().x, 2.5f);
    // The floor keeps the depth it has in the template; only its x scale is replaced.
    EXPECT_FLOAT_EQ(panel->transform()->Find("Visual/Floor")->localScale().z, 1.4f);
}

TEST_F(PanelTest, TheTemplatesOwnDefaultsShowUntilTheStageChooses) {
    auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Stage/RiseAndFallPanel");
    ASSERT_TRUE(prefab);
    // The panel is created straight from its template, so no stage and no row has had a say in
    // what it shows.
    auto* panel = eng::Instantiate(prefab->root())->GetComponent<RiseAndFallPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Label(panel), "+ 10") << "the editor default, applied on creation";
    EXPECT_TRUE(ShownPart(panel, "Visual/UpSingle"));
    EXPECT_FALSE(ShownPart(panel, "Visual/DownDouble")) << "decorations of other operators start hidden";
    // A fresh panel is neither armed nor spent; it waits for the stage to arm it.
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(panel->IsHit());
}

}  // namespace
