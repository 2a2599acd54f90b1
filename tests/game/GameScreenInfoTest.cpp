// What the game screen tells beyond the rules: the boss's strength bar through a fight, the run's
// progress bar, and the text a number panel's result floats up with.
#include "engine/resources/Resources.h"
#include "src/stage/ExperiencePointPanel.h"
#include "src/stage/RiseAndFallPanel.h"
#include "src/ui/BossHitPoints.h"
#include "src/ui/PanelResultPopups.h"
#include "src/ui/UIRunInfo.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One fight as the bar sees it: 'h' a hit the boss takes standing, 'f' its fall.
struct FightCase {
    const char* name;
    // Sets the number of points at Reset: 3 exchanges start the bar at 3. Zero still gives one
    // point, which also keeps the fraction from dividing by zero.
    int exchanges;
    const char* events;
    // Holds one entry per character of `events`, so both are empty for a fight without events.
    std::vector<int> points;  // after each event
};

class BossHitPointsTest : public testing::TestWithParam<FightCase> {};

// Hits stop at one point: three hits on a bar of 3 give 2, 1, 1. A fall goes straight to 0 from
// wherever the bar stands, as from 5 in the last case.
TEST_P(BossHitPointsTest, TheBarCountsDownHitByHitAndOnlyTheFallEmptiesIt) {
    const FightCase& c = GetParam();
    BossHitPoints hp;
    EXPECT_FLOAT_EQ(hp.Fraction(), 1.0f) << "full before any fight";
    hp.Reset(c.exchanges);
    EXPECT_EQ(hp.Current(), hp.Max());
    EXPECT_FLOAT_EQ(hp.Fraction(), 1.0f);
    std::vector<int> points;
    for (const char* e = c.events; *e; ++e) {
        if (*e == 'h') hp.Hit();
        if (*e == 'f') hp.Fall();
        points.push_back(hp.Current());
    }
    EXPECT_EQ(points, c.points);
    EXPECT_FLOAT_EQ(hp.Fraction(), static_cast<float>(hp.Current()) / static_cast<float>(hp.Max()));
}

INSTANTIATE_TEST_SUITE_P(
    Fights, BossHitPointsTest,
    testing::Values(FightCase{"TheGroupWins", 3, "hhf", {2, 1, 0}},
                    FightCase{"TheBossWinsAndStaysStanding", 3, "hhh", {2, 1, 1}},
                    FightCase{"NoThrowBack", 4, "", {}},
                    FightCase{"AFightWithoutExchangesStillHasAPoint", 0, "hf", {1, 0}},
                    FightCase{"AFallAtOnce", 5, "f", {0}}),
    [](const testing::TestParamInfo<FightCase>& info) { return std::string(info.param.name); });

TEST(RunProgressTest, GoesFromStartToGoalAndStaysInTheBar) {
    struct Case {
        float start, goal, z, expected;
    };
    // Progress is the covered share of the way, held between 0 and 1: from -20 to 80, z 30 is 50
    // of 100, so 0.5. A goal at or before the start gives 0; for 10 to 0 at 5 the plain quotient
    // would be 0.5.
    const Case cases[] = {{0, 100, 0, 0},     {0, 100, 50, 0.5f}, {0, 100, 100, 1},
                          {0, 100, 130, 1},   {0, 100, -5, 0},    {-20, 80, 30, 0.5f},
                          {10, 10, 10, 0},    {10, 0, 5, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UIRunInfo::Progress(c.start, c.goal, c.z), c.expected)
            << c.start << " → " << c.goal << " at " << c.z;
    EXPECT_EQ(UIRunInfo::StageText(12), "STAGE 12");
}

class PanelResultTextTest : public test::EngineTest {
protected:
    // Returns null when the prefab does not load or its root has no T, so the caller checks before
    // use.
    template <class T>
    T* Place(const char* path) {
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        if (!prefab) return nullptr;
        return eng::Instantiate(prefab->root())->GetComponent<T>();
    }
};

TEST_F(PanelResultTextTest, TheResultReadsLikeThePanelAndTakesItsColour) {
    auto* count = Place<RiseAndFallPanel>("Prefabs/Stage/RiseAndFallPanel");
    auto* exp = Place<ExperiencePointPanel>("Prefabs/Stage/ExperiencePointPanel");
    ASSERT_TRUE(count && exp);
    struct Case {
        NumberPanel* panel;
        NumberPanel::OperatorType op;
        int value;
        const char* text;
    };
    const Case cases[] = {{count, NumberPanel::OperatorType::Plus, 8, "+8"},
                          {count, NumberPanel::OperatorType::Multiply, 2, "\u00D72"},
                          {count, NumberPanel::OperatorType::Minus, 12, "\u221212"},
                          {count, NumberPanel::OperatorType::Divide, 3, "\u00F73"},
                          {exp, NumberPanel::OperatorType::Plus, 40, "EXP +40"},
                          {exp, NumberPanel::OperatorType::Minus, 5, "EXP \u22125"}};
    for (const Case& c : cases) {
        // The same panel goes through several operators, so the value is set before its operator
        // data is read; the board colour then belongs to this case.
        c.panel->SetValue(c.op, c.value);
        EXPECT_EQ(PanelResultPopups::ResultText(*c.panel), c.text);
        ASSERT_NE(c.panel->CurrentOperatorData(), nullptr);
        const eng::Color board = c.panel->CurrentOperatorData()->BaseColor();
        const eng::Color popup = PanelResultPopups::PopupColor(board);
        EXPECT_FLOAT_EQ(popup.a, 1.0f) << c.text << ": the popup is opaque even over a see-through board";
        // The popup may be brighter than the board but not darker in any channel.
        EXPECT_GE(popup.r, board.r);
        EXPECT_GE(popup.g, board.g);
        EXPECT_GE(popup.b, board.b);
    }
}

}  // namespace
