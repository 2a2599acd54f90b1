// The game screen over a running stage (Boot scene, the real "MainStage" at its title): the reaction
// picture answers the player group's step and monster-type changes (a rise greets, a fall or a return
// to Egg says "oops", no change shows nothing), and the level gauge shows how far the group's
// experience has come within its step. Experience figures follow the shipped level table, whose rows
// give what each step costs: Egg reaches its steps at 0 and 30, Dragon at 0, 30 and 90, HermitCrab at
// 0, 40 and 90.
#include "engine/ui/Image.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/ui/UIGame.h"
#include "src/ui/UIGauge.h"
#include "src/ui/UIReaction.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "tests/game/BootedGameTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using PlayerMonsterType = GameDefine::PlayerMonsterType;
using Reaction = UIReaction::ReactionType;

class GameScreenTest : public test::BootedGameTest {
protected:
    void SetUp() override {
        test::BootedGameTest::SetUp();
        ASSERT_TRUE(RunToTitle());
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        game = gm->UiGame();
        group = gm->Stage() ? gm->Stage()->GetPlayerGroup() : nullptr;
        ASSERT_TRUE(game && group && group->CurrentStatusData());
        ASSERT_TRUE(game->Reaction() && game->Reaction()->GetImage());
        ASSERT_TRUE(game->MonsterLevelGauge() && game->MonsterLevelGauge()->Bar());
        status = group->CurrentStatusData();
        game->SetDisplayMonsterLevelGauge(true);
    }
    // The picture of a reaction in the shipped screen.
    std::shared_ptr<eng::Sprite> Picture(Reaction type) const {
        for (const auto& data : game->Reaction()->ImageDataList())
            if (data.GetReactionType() == type) return data.GetSprite();
        return nullptr;
    }
    // Clears the reaction image so the next reaction (or none) can be seen.
    void ClearPicture() { game->Reaction()->GetImage()->SetSprite(nullptr); }
    std::shared_ptr<eng::Sprite> Shown() const { return game->Reaction()->GetImage()->sprite(); }
    float Fill() const { return game->MonsterLevelGauge()->Bar()->fillAmount(); }

    UIGame* game = nullptr;
    PlayerGroup* group = nullptr;
    Player::StatusData* status = nullptr;
};

TEST_F(GameScreenTest, TheShippedReactionsHaveDistinctPictures) {
    ASSERT_NE(Picture(Reaction::Greet), nullptr);
    ASSERT_NE(Picture(Reaction::Opps), nullptr);
    EXPECT_NE(Picture(Reaction::Greet), Picture(Reaction::Opps));
}

struct StepCase {
    int before;
    int after;
    std::optional<Reaction> shown;
};

TEST_F(GameScreenTest, AStepChangeGreetsWhenItRisesAndSaysOopsWhenItFalls) {
    const std::vector<StepCase> cases = {
        {1, 2, Reaction::Greet}, {2, 3, Reaction::Greet}, {1, 3, Reaction::Greet},
        {3, 2, Reaction::Opps},  {2, 1, Reaction::Opps},  {2, 2, std::nullopt},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        status->SetStep(c.before);
        ClearPicture();
        status->SetStep(c.after);
        EXPECT_EQ(Shown(), c.shown ? Picture(*c.shown) : nullptr);
    }
}

struct TypeCase {
    PlayerMonsterType before;
    PlayerMonsterType after;
    std::optional<Reaction> shown;
};

TEST_F(GameScreenTest, ATypeChangeSaysOopsOnlyWhenItGoesBackToEgg) {
    const std::vector<TypeCase> cases = {
        {PlayerMonsterType::Egg, PlayerMonsterType::Dragon, Reaction::Greet},
        {PlayerMonsterType::Egg, PlayerMonsterType::HermitCrab, Reaction::Greet},
        {PlayerMonsterType::Dragon, PlayerMonsterType::HermitCrab, Reaction::Greet},
        {PlayerMonsterType::Dragon, PlayerMonsterType::Egg, Reaction::Opps},
        {PlayerMonsterType::HermitCrab, PlayerMonsterType::Egg, Reaction::Opps},
        {PlayerMonsterType::Dragon, PlayerMonsterType::Dragon, std::nullopt},
        {PlayerMonsterType::Egg, PlayerMonsterType::Egg, std::nullopt},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.before) << " -> " << static_cast<int>(c.after));
        status->SetMonsterType(c.before);
        ClearPicture();
        status->SetMonsterType(c.after);
        EXPECT_EQ(Shown(), c.shown ? Picture(*c.shown) : nullptr);
    }
}

TEST_F(GameScreenTest, ExperienceTakingTheGroupUpAStepGreetsAndLosingItSaysOops) {
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    group->SetExp(10);
    ClearPicture();
    group->SetExp(35);  // into step 2
    EXPECT_EQ(status->Step(), 2);
    EXPECT_EQ(Shown(), Picture(Reaction::Greet));
    ClearPicture();
    group->SetExp(40);  // further within step 2
    EXPECT_EQ(Shown(), nullptr) << "no new step, no reaction";
    group->SetExp(5);  // back to step 1
    EXPECT_EQ(status->Step(), 1);
    EXPECT_EQ(Shown(), Picture(Reaction::Opps));
}

struct GaugeCase {
    PlayerMonsterType type;
    int exp;
    float fill;
};

TEST_F(GameScreenTest, TheGaugeShowsTheExperienceWithinTheCurrentStep) {
    const std::vector<GaugeCase> cases = {
        {PlayerMonsterType::Dragon, 0, 0.0f},
        {PlayerMonsterType::Dragon, 15, 0.5f},
        {PlayerMonsterType::Dragon, 30, 0.0f},
        {PlayerMonsterType::Dragon, 45, 0.25f},
        {PlayerMonsterType::Dragon, 75, 0.75f},
        {PlayerMonsterType::Dragon, 90, 1.0f},  // the last step is full
        {PlayerMonsterType::Egg, 6, 0.2f},
        {PlayerMonsterType::Egg, 30, 1.0f},
        {PlayerMonsterType::HermitCrab, 10, 0.25f},
        {PlayerMonsterType::HermitCrab, 65, 0.5f},
        {PlayerMonsterType::HermitCrab, 90, 1.0f},
    };
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at " << c.exp);
        group->SetUseMonster(c.type, 1);
        group->SetExp(c.exp);
        EXPECT_NEAR(Fill(), c.fill, 1e-4f);
    }
}

TEST_F(GameScreenTest, WithTheGaugeSwitchedOffNeitherTheBarNorTheReactionChanges) {
    group->SetUseMonster(PlayerMonsterType::Dragon, 1);
    group->SetExp(15);
    ASSERT_NEAR(Fill(), 0.5f, 1e-4f);
    game->SetDisplayMonsterLevelGauge(false);
    ClearPicture();
    group->SetExp(45);  // up a step and a different fill
    EXPECT_EQ(status->Step(), 2);
    EXPECT_NEAR(Fill(), 0.5f, 1e-4f) << "the hidden bar is left alone";
    status->SetMonsterType(PlayerMonsterType::Egg);
    EXPECT_EQ(Shown(), nullptr) << "no reaction while hidden";
}

}  // namespace
