// The crowd count over the running group: the number follows every change of the group (monsters
// added, removed, multiplied, divided, down to none), pops on each change and settles again, and stands
// above the group's gauge point. Played on the bare units stage with the game's label template.
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "src/stage/NumberPanel.h"
#include "src/stage/StageManager.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/ui/CrowdCountLabel.h"
#include "src/ui/FollowUpLabel.h"
#include "src/units/PlayerGroup.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Op = NumberPanel::OperatorType;

class CrowdCountTest : public test::EngineTest {
protected:
    void SetUp() override {
        std::vector<std::string> mounts = eng::Resources::DefaultMounts();
        mounts.insert(mounts.begin(), test::FixturesDir() + "/units");
        mounts.insert(mounts.begin(), test::FixturesDir() + "/feel");
        eng::EngineConfig cfg = test::HeadlessConfig(mounts);
        cfg.firstScene = "CrowdStage";
        Boot(std::move(cfg));
        Frames(1);
        stage = eng::FindObjectOfType<StageManager>();
        group = eng::FindObjectOfType<PlayerGroup>();
        count = eng::FindObjectOfType<CrowdCountLabel>();
        ASSERT_TRUE(stage && group && count);
        count->SetGroup(group);
        count->SetAlwaysDisplay(true);
        stage->Init();
        StageSettingsDataTable::Data settings;
        settings.StageId = 1;
        stage->Create({}, settings);
        Frames(1);
        ASSERT_NE(count->Label(), nullptr);
    }
    // What a rise-and-fall panel does to the group: the operator gives the new number.
    void Apply(Op op, int value) {
        const int target = NumberPanel::Calculate(op, group->Count(), value);
        if (target > group->Count()) group->Add(target - group->Count());
        else group->Remove(group->Count() - target);
    }
    std::string Shown() const {
        const auto& texts = count->Label()->TextList();
        return texts.empty() || !texts[0] ? std::string("<no text>") : texts[0]->text();
    }
    StageManager* stage = nullptr;
    PlayerGroup* group = nullptr;
    CrowdCountLabel* count = nullptr;
};

TEST_F(CrowdCountTest, TheNumberFollowsEveryChangeOfTheGroup) {
    EXPECT_EQ(Shown(), CrowdCountLabel::CountText(group->Count()));
    struct Step {
        const char* what;
        Op op;
        int value;
    };
    const Step steps[] = {{"add", Op::Plus, 7},      {"remove", Op::Minus, 3}, {"multiply", Op::Multiply, 3},
                          {"divide", Op::Divide, 4}, {"to none", Op::Minus, 1000}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = group->Count();
        Apply(s.op, s.value);
        const int expected = std::max(0, NumberPanel::Calculate(s.op, before, s.value));
        ASSERT_EQ(group->Count(), expected);
        Frames(1);
        EXPECT_EQ(Shown(), CrowdCountLabel::CountText(expected));
        EXPECT_EQ(count->ShownCount(), expected);
    }
    EXPECT_EQ(Shown(), "<b>0</b>");
}

TEST_F(CrowdCountTest, EachChangePopsTheNumberAndItSettlesBack) {
    Frames(30);
    EXPECT_FLOAT_EQ(count->CurrentScale(), 1.0f);
    group->Add(5);
    Frames(8);  // about half of the pop
    EXPECT_GT(count->CurrentScale(), 1.2f);
    Frames(30);
    EXPECT_FLOAT_EQ(count->CurrentScale(), 1.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(count->CurrentScale(), 1.0f) << "no change, no pop";
}

TEST_F(CrowdCountTest, TheNumberStandsAboveTheGaugePointAndTheCrowd) {
    group->Add(40);
    Frames(2);
    const auto& texts = count->Label()->TextList();
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(group->LevelGaugePoint());
    const eng::Vector3 text = texts[0]->transform()->position();
    const eng::Vector3 gauge = group->LevelGaugePoint()->position();
    EXPECT_GT(text.y, gauge.y + 0.5f);
    EXPECT_NEAR(text.x, gauge.x, 0.5f);
}

}  // namespace
