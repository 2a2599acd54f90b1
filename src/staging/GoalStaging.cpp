/*
 * Plays the end of a run as phases advanced frame by frame: the walk, then the fight or the goal
 * pose, then the closing wait. StartStaging takes the stage, group and boss, and Update finds its
 * phase from the state of the walk and the fight flags instead of a phase number. Group and boss
 * are looked up again on each use, because either may be gone by then; a fight that lacks one of
 * them is skipped.
 */
#include "src/staging/GoalStaging.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "src/camera/CameraManager.h"
#include "src/combat/Boss.h"
#include "src/combat/FireballGenerator.h"
#include "src/common/GameDefine.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/units/PlayerGroup.h"

MR_DEFINE_TYPE(GoalStaging, m_FirstMoveTime, m_LastWaitTime, m_FightStallTime)

void GoalStaging::Revert() {}

void GoalStaging::StartStaging() {
    // A staging can be played again, so the results of an earlier fight are cleared first; a
    // leftover m_IsFightEnded would make WaitForFight skip the new fight.
    m_LastWaitTimeCount = 0.0f;
    m_IsFightStarted = false;
    m_IsFightSettled = false;
    m_IsFightEnded = false;
    m_FightTime = 0.0f;
    m_FightStallTimeCount = 0.0f;

    GameManager* gameManager = GameManager::Instance();
    StageManager* stage = gameManager ? gameManager->Stage() : nullptr;
    m_Stage = stage;
    m_PlayerGroup = stage ? stage->GetPlayerGroup() : nullptr;
    m_Boss = stage ? stage->GetBoss() : nullptr;

    if (Boss* boss = m_Boss.get()) boss->SetActive(true);

    if (PlayerGroup* group = m_PlayerGroup.get()) {
        eng::Transform* goalPoint = stage->GoalPoint();
        const eng::Vector3 start = group->transform()->position();
        // Without a goal point the target is the start position: the group stays put, but the
        // phase still takes its time and leads on to the fight or the pose.
        m_PlayerMoveLerp.StartLerp(goalPoint ? goalPoint->position() : start, m_FirstMoveTime, start);
    } else {
        m_PlayerMoveLerp.SetValue(eng::Vec::zero);  // nobody to walk: straight on to the end
    }

    if (CamManager::CameraManager* cameras = CamManager::CameraManager::Instance()) {
        const CamManager::CameraMode mode = m_Boss ? CamManager::CameraMode::GoalInFight : CamManager::CameraMode::Goal;
        cameras->SetMode(mode, eng::CameraBlendDefinition::Style::EaseOut, m_FirstMoveTime);
    }
    SetInStaging(true);
}

void GoalStaging::Update() {
    if (!InStaging()) return;
    PlayerGroup* group = m_PlayerGroup.get();

    if (m_PlayerMoveLerp.IsLerp()) {
        if (group) group->transform()->SetPosition(m_PlayerMoveLerp.Value());
        m_PlayerMoveLerp.UpdateLerp();
        if (m_PlayerMoveLerp.IsLerp()) return;
        // The boss is tested when the walk ends, so one destroyed on the way leads to the goal
        // pose instead of a fight.
        if (m_Boss) {
            StartFight();
            return;
        }
        if (group) {
            group->MakeGoal();
            group->transform()->SetRotation(eng::Quat::Euler(0.0f, 180.0f, 0.0f));
        }
        return;
    }

    if (WaitForFight()) return;
    // A group that lost is seen losing: its lose motion plays out before the closing wait.
    if (m_IsFightStarted && group && group->IsLoseMotionPlaying()) return;

    // The count is tested before it grows: with a wait of 1 s and frames of 0.25 s, four frames
    // fill it and the fifth ends the staging.
    if (m_LastWaitTime > m_LastWaitTimeCount) {
        m_LastWaitTimeCount += eng::Time::deltaTime();
    } else {
        SetInStaging(false);
    }
}

void GoalStaging::StartFight() {
    PlayerGroup* group = m_PlayerGroup.get();
    Boss* boss = m_Boss.get();
    if (!group || !boss) return;
    GameManager* gameManager = GameManager::Instance();
    // Kept for SettleFight, so a stalled fight ends with the result it began with; no game manager
    // counts as a loss.
    m_IsPlayerGoalWin = gameManager && gameManager->IsPlayerGoalWin();
    const Player::StatusData* status = group->CurrentStatusData();
    const bool isEgg = status && status->MonsterType() == GameDefine::PlayerMonsterType::Egg;
    const int fightCount = isEgg ? EGG_FIGHT_COUNT : FIGHT_COUNT;
    group->StartFightStaging(boss, m_IsPlayerGoalWin, FIGHT_FIREBALL_SPEED, FIGHT_FIREBALL_LIFE_TIME,
                             FIGHT_FIREBALL_SCALE, fightCount);
    // The boss gets the opposite result with the same fireball values and count, so exactly one
    // side is set to win.
    boss->StartFightStaging(group, !m_IsPlayerGoalWin, FIGHT_FIREBALL_SPEED, FIGHT_FIREBALL_LIFE_TIME,
                            FIGHT_FIREBALL_SCALE, fightCount);
    m_IsFightStarted = true;
    m_FightStallTimeCount = 0.0f;
}

bool GoalStaging::WaitForFight() {
    Boss* boss = m_Boss.get();
    PlayerGroup* group = m_PlayerGroup.get();
    // A boss destroyed during the fight, or a fight that never started, holds nothing.
    if (!boss || !group || !m_IsFightStarted || m_IsFightSettled || m_IsFightEnded) return false;
    const bool bossDone = boss->IsFightCompleted();
    const bool groupDone = group->IsFightCompleted();
    // Tested before the clock advances, so the frame that finds both sides done adds nothing to
    // FightTime.
    if (groupDone && bossDone) {
        m_IsFightEnded = true;
        return false;
    }
    m_FightTime += eng::Time::deltaTime();

    const FireballGenerator* generator = FireballGenerator::Instance();
    if (generator && generator->ActiveFireballCount() > 0) {
        // The stall clock measures unbroken quiet: after 3 s of 4, one fireball in flight sends it
        // back to 0.
        m_FightStallTimeCount = 0.0f;
        return true;  // a fireball in flight can still complete either side
    }
    if (groupDone) {
        // Only a fireball of the group could still complete the boss, and the group has stopped.
        boss->CompleteFight();
        m_IsFightEnded = true;
        return false;
    }
    m_FightStallTimeCount += eng::Time::deltaTime();
    if (m_FightStallTimeCount < m_FightStallTime) return true;
    SettleFight();
    return false;
}

void GoalStaging::SettleFight() {
    // Only a safety net: every fight should end through its exchanges.
    const Boss* stalled = m_Boss.get();
    eng::Log::Warning("goal fight stalled: nothing in flight for {} s (boss threw {} of {}, {} hit the boss); "
                      "settled with the decided outcome",
                      m_FightStallTime, stalled ? stalled->FightStagingAttackCount() : 0,
                      stalled ? stalled->NumOfFightStagingAttack() : 0, stalled ? stalled->FightHitsTaken() : 0);
    m_IsFightSettled = true;
    m_IsFightEnded = true;
    if (Boss* boss = m_Boss.get()) boss->CompleteFight();
    PlayerGroup* group = m_PlayerGroup.get();
    // A winner that has not completed still needs its pose; a group that has completed is left as
    // it is.
    if (group && !group->IsFightCompleted() && m_IsPlayerGoalWin) group->MakeGoal();
}
