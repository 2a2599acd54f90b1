// The goal and death stagings in whole plays of the shipped game (Boot scene, "MainStage", the shipped
// tables and templates), watched frame by frame from the moment the run ends: the walk onto the goal
// point, the camera, the fight with the boss (its count, who wins, how it ends), the about-turn without a
// boss, the closing wait, and a losing group seen losing before the result screen.
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "src/boot/Autoplay.h"
#include "src/boot/PlayObserver.h"
#include "src/boot/PlaySession.h"
#include "src/camera/CameraManager.h"
#include "src/combat/Boss.h"
#include "src/common/GameDefine.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/staging/DeathStaging.h"
#include "src/staging/GoalStaging.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using GS = GameManager::GameState;
constexpr int64_t kFrameLimit = 30000;

// What was seen of one goal staging.
struct Watched {
    bool boss = false;
    bool groupWins = false;           // the game manager's decided result
    int fightCount = 0;               // the boss's count of fireballs
    bool bossWins = false;            // the outcome the boss was given
    bool turnedAbout = false;         // the group faced back along the course (no boss)
    CamManager::CameraMode camera = CamManager::CameraMode::Run;
    bool groupWasEgg = false;
    bool settled = false;             // the staging's safety net ended the fight
    int stagingFrames = 0;            // frames from the start of the staging to its end
    int framesAfterFight = 0;         // frames from the end of both sides' fights to the staging's end
    bool loseShownBeforeResult = true;  // no lost unit was still showing its lose motion at the result
    int ghosts = -1;                  // PlayObserver's count at the result
};

class GoalStagingTest : public testing::Test {
protected:
    // Plays `stage` from a fresh save with the given built-in player until its result shows.
    Watched Play(int stage, Autoplay::Mode mode) {
        engine.reset();
        eng::EngineConfig cfg = test::HeadlessConfig();
        cfg.firstScene = "Boot";
        engine = std::make_unique<eng::Engine>(cfg);
        PlaySession::Settings settings;
        settings.stage = stage;
        settings.summary = false;
        auto session = std::make_unique<PlaySession>(*engine, settings);
        engine->AddSubsystem(std::move(session));
        engine->AddSubsystem(std::make_unique<Autoplay>(*engine, mode));
        EXPECT_TRUE(engine->Start());

        Watched w;
        bool staging = false, fightDone = false;
        for (int64_t i = 0; i < kFrameLimit; ++i) {
            engine->Step();
            const GameManager* gm = GameManager::Instance();
            if (!gm) continue;
            const StageManager* st = gm->Stage();
            const PlayerGroup* group = st ? st->GetPlayerGroup() : nullptr;
            GoalStaging* goal = eng::FindObjectOfType<GoalStaging>();
            if (!group || !goal) continue;
            if (!staging && goal->InStaging()) {
                staging = true;
                w.boss = st->GetBoss() != nullptr;
                w.groupWins = gm->IsPlayerGoalWin();
                w.groupWasEgg = group->CurrentStatusData()->MonsterType() == GameDefine::PlayerMonsterType::Egg;
                if (const auto* cameras = CamManager::CameraManager::Instance()) w.camera = cameras->CurrentCameraMode();
            }
            if (!staging) continue;
            if (goal->InStaging()) ++w.stagingFrames;
            if (const Boss* boss = st->GetBoss(); boss && boss->FireballTarget()) {
                w.fightCount = boss->NumOfFightStagingAttack();
                w.bossWins = boss->IsFightStagingWin();
            }
            w.settled = w.settled || goal->IsFightSettled();
            if (!w.boss && group->CurrentState() == PlayerGroup::ActionState::Goal)
                w.turnedAbout = group->transform()->forward().z < -0.99f;
            if (goal->InStaging() && fightDone) ++w.framesAfterFight;
            if (w.boss && goal->IsFightEnded()) fightDone = true;
            if (!w.boss && group->CurrentState() == PlayerGroup::ActionState::Goal) fightDone = true;
            if (gm->CurrentState() >= GS::Result) {
                for (const auto& p : group->PlayerList())
                    if (p && p->IsLoseMotionPlaying()) w.loseShownBeforeResult = false;
                w.ghosts = PlayObserver::CountGhosts();
                break;
            }
        }
        EXPECT_TRUE(staging) << "the goal staging ran";
        return w;
    }

    std::unique_ptr<eng::Engine> engine;
};

// Stage 1 has no boss: the group turns about to face the camera, and the staging ends after the wait.
TEST_F(GoalStagingTest, WithoutABossTheGroupTurnsAboutAndTheStagingEndsAfterTheWait) {
    const Watched w = Play(1, Autoplay::Mode::Play);
    EXPECT_FALSE(w.boss);
    EXPECT_EQ(w.camera, CamManager::CameraMode::Goal);
    EXPECT_TRUE(w.turnedAbout) << "rotated by 180 degrees about the vertical";
    EXPECT_TRUE(w.groupWins);
    // The closing wait is one second of 60 frames (the scene's default).
    EXPECT_NEAR(w.framesAfterFight, 60, 2);
    EXPECT_EQ(w.ghosts, 0);
}

// A boss stage won by the built-in player and lost by the idle one (its eggs meet the boss).
TEST_F(GoalStagingTest, TheBossFightPlaysTheDecidedOutcomeThroughItsExchanges) {
    struct Case {
        Autoplay::Mode mode;
        bool wins;
    };
    for (const Case c : {Case{Autoplay::Mode::Play, true}, Case{Autoplay::Mode::Idle, false}}) {
        SCOPED_TRACE(c.wins ? "built-in player" : "idle player");
        const Watched w = Play(5, c.mode);
        ASSERT_TRUE(w.boss);
        EXPECT_EQ(w.camera, CamManager::CameraMode::GoalInFight);
        EXPECT_EQ(w.groupWins, c.wins);
        EXPECT_EQ(w.bossWins, !w.groupWins) << "the boss gets the opposite result";
        EXPECT_EQ(w.fightCount, w.groupWasEgg ? 1 : 3);
        EXPECT_FALSE(w.settled) << "ended through its exchanges, not on the stall net";
        EXPECT_GE(w.framesAfterFight, 59) << "the closing wait follows the fight";
        EXPECT_TRUE(w.loseShownBeforeResult);
        EXPECT_EQ(w.ghosts, 0) << "nothing of a monster that lost is drawn on the result";
    }
}

// After a death the death staging ends on the frame after its start.
TEST_F(GoalStagingTest, TheDeathStagingEndsOnTheFrameAfterItStarts) {
    eng::EngineConfig cfg = test::HeadlessConfig();
    cfg.firstScene = "";
    engine.reset();
    engine = std::make_unique<eng::Engine>(cfg);
    ASSERT_TRUE(engine->Start());
    auto* staging = eng::GameObject::Create("Death")->AddComponent<DeathStaging>();
    EXPECT_FALSE(staging->InStaging());
    staging->StartStaging();
    EXPECT_TRUE(staging->InStaging());
    engine->Step();
    EXPECT_FALSE(staging->InStaging());
    staging->Revert();
    EXPECT_FALSE(staging->InStaging());
}

}  // namespace
