// GameParam: the start stage, and NextStage's progression rules in order, at random, and in order until
// the last stage is won.
#include "engine/serialize/SceneFile.h"
#include "src/game/GameParam.h"
#include "tests/EngineFixture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

namespace {

class GameParamTest : public test::EngineTest {
protected:
    // A GameParam with its editor-set fields, created as the scene would create it.
    GameParam* Make(int startStage, bool random = false, bool allClearRandom = false) {
        const std::string text = fmt::format(
            R"({{"objects":[{{"id":1,"name":"GameParam","components":[{{"type":"GameParam","m_startStage":{},)"
            R"("m_isStageRandom":{},"m_stageAllClearStartStageRandom":{}}}]}}]}})",
            startStage, random, allClearRandom);
        std::vector<std::string> errors;
        eng::GameObject* source = eng::SceneFile::BuildTemplate(text, "GameParamTest", errors);
        EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        if (!source) return nullptr;
        eng::GameObject* go = eng::Instantiate(source);
        world().DestroyImmediate(source);
        return go->GetComponent<GameParam>();
    }

    // The stages NextStage picks in turn.
    static std::vector<int> Sequence(GameParam& param, int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back(param.NextStage());
        return out;
    }
};

TEST_F(GameParamTest, StartsAtTheStartStageWithDefaults) {
    GameParam* param = Make(4);
    ASSERT_TRUE(param);
    EXPECT_EQ(param->CurrentStage(), 4);
    EXPECT_EQ(param->StageMax(), 1);
    EXPECT_FALSE(param->IsStageRandom());
    EXPECT_FALSE(param->IsDebugStage());
    EXPECT_EQ(GameParam::Instance(), param);

    param->ForceStage(-7);
    EXPECT_EQ(param->CurrentStage(), -7) << "ForceStage takes any id unchecked";
}

TEST_F(GameParamTest, InOrderAdvancesAndWrapsToTheFirstStage) {
    struct Case {
        int stageMax, start;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {5, 1, {2, 3, 4, 5, 1, 2}},
        {1, 1, {1, 1, 1}},
        {3, 7, {1, 2, 3}},  // a saved stage beyond the table starts again at 1
        {3, 0, {1, 2, 3, 1}},
    };
    GameParam* param = Make(1);
    for (const Case& c : cases) {
        param->SetStageMax(c.stageMax);
        param->SetCurrentStage(c.start);
        EXPECT_EQ(Sequence(*param, static_cast<int>(c.expected.size())), c.expected)
            << "max " << c.stageMax << " from " << c.start;
        EXPECT_FALSE(param->IsStageRandom());
    }
}

TEST_F(GameParamTest, AllClearSwitchGoesOnePastTheLastStageAndTurnsRandomOn) {
    GameParam* param = Make(1, false, true);
    param->SetStageMax(5);
    EXPECT_EQ(Sequence(*param, 4), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_FALSE(param->IsStageRandom());

    EXPECT_EQ(param->NextStage(), 6) << "one past the last stage; saved so";
    EXPECT_EQ(param->CurrentStage(), 6);
    EXPECT_TRUE(param->IsStageRandom());

    // The next play's stage choice lowers the saved 6 to the last stage, which is played once more;
    // from the following win on the order is random and never repeats the stage just played.
    param->SetCurrentStage(std::min(param->StageMax(), 6));
    for (int i = 0; i < 50; ++i) {
        const int before = param->CurrentStage();
        const int next = param->NextStage();
        EXPECT_NE(next, before);
        EXPECT_GE(next, 1);
        EXPECT_LE(next, 5);
    }
}

TEST_F(GameParamTest, RandomOrderWithOneStageChangesNothing) {
    for (int stageMax : {1, 0, -3}) {
        GameParam* param = Make(1, true);
        param->SetStageMax(stageMax);
        EXPECT_EQ(Sequence(*param, 3), (std::vector<int>{1, 1, 1})) << "max " << stageMax;
    }
}

TEST_F(GameParamTest, RandomOrderWithTwoStagesAlternates) {
    GameParam* param = Make(1, true);
    param->SetStageMax(2);
    EXPECT_EQ(Sequence(*param, 6), (std::vector<int>{2, 1, 2, 1, 2, 1}));
}

// The seeded draw over 5 stages from stage 3 gives 1, 2, 4 and 5 alike, never 3; from a stage outside
// the range it gives 1 to 4 alike. Deterministic: the engine's random source is seeded by the fixture.
TEST_F(GameParamTest, RandomOrderIsUniformOverTheOtherStages) {
    struct Case {
        int current;
        std::vector<int> outcomes;
    };
    const Case cases[] = {{3, {1, 2, 4, 5}}, {1, {2, 3, 4, 5}}, {5, {1, 2, 3, 4}}, {8, {1, 2, 3, 4}}};
    GameParam* param = Make(1, true);
    param->SetStageMax(5);
    constexpr int kDraws = 20000;
    for (const Case& c : cases) {
        std::map<int, int> counts;
        for (int i = 0; i < kDraws; ++i) {
            param->SetCurrentStage(c.current);
            ++counts[param->NextStage()];
        }
        std::vector<int> seen;
        for (auto& [stage, n] : counts)
            seen.push_back(stage);
        EXPECT_EQ(seen, c.outcomes) << "from " << c.current;
        const double expected = static_cast<double>(kDraws) / static_cast<double>(c.outcomes.size());
        for (auto& [stage, n] : counts)
            EXPECT_NEAR(n, expected, expected * 0.06) << "stage " << stage << " from " << c.current;
    }
}

}  // namespace
