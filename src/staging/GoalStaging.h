#pragma once
// GoalStaging: the sequence after the group reaches the goal. The group moves onto the goal point as the
// camera blends to the goal view. A boss stage then plays the fireball duel towards the result the game
// manager already chose; without a boss the group turns to the camera and poses. Last comes a pause of
// m_LastWaitTime seconds.
//
// The fight ends through its exchanges: a side completes through fireball hits (the group as a whole as
// soon as one unit has, or once the boss has and its last fireball has landed). When the group has
// completed and no fireball is in flight, nothing can hit the boss any more: the boss completes at once.
// A group that lost then plays its lose motion out before the closing wait, so the result screen comes
// after the monsters are gone.
// Safety net: should a fight ever stop with a side that cannot complete (no fireball in flight for
// m_FightStallTime seconds), the staging logs a warning and settles it with the decided outcome: the
// boss plays its win or lose motion (Boss::CompleteFight) and a winning group that has not completed
// strikes its goal pose; a losing group keeps its pose. So the staging always ends.
#include "engine/core/Object.h"
#include "src/effects/Vector3Lerp.h"
#include "src/staging/StagingBase.h"

class Boss;
class PlayerGroup;
class StageManager;

class GoalStaging : public StagingBase {
    MR_TYPE(GoalStaging, StagingBase)

    // Fireball speed, life time and scale of both sides in the goal fight.
    static constexpr float FIGHT_FIREBALL_SPEED = 10.0f;
    static constexpr float FIGHT_FIREBALL_LIFE_TIME = 3.0f;
    static constexpr float FIGHT_FIREBALL_SCALE = 3.0f;
    // Exchanges of the fight for a group of eggs, and for any other monster type.
    static constexpr int EGG_FIGHT_COUNT = 1;
    static constexpr int FIGHT_COUNT = 3;

    // Nothing to undo.
    void Revert() override;
    // Takes the stage, the group and the boss from the game manager, switches the boss on, starts the
    // walk and the camera blend.
    void StartStaging() override;
    // Walk, fight or goal pose, closing wait (only while InStaging).
    void Update() override;

    // The stage, group and boss taken at the start (null when absent).
    StageManager* Stage() const { return m_Stage.get(); }
    PlayerGroup* GetPlayerGroup() const { return m_PlayerGroup.get(); }
    Boss* GetBoss() const { return m_Boss.get(); }
    // The walk onto the goal point.
    const Vector3Lerp& PlayerMoveLerp() const { return m_PlayerMoveLerp; }
    // Seconds waited at the end so far.
    float LastWaitTimeCount() const { return m_LastWaitTimeCount; }
    // The fight was ended by the staging rather than by both sides completing.
    bool IsFightSettled() const { return m_IsFightSettled; }
    // A boss fight has started.
    bool IsFightStarted() const { return m_IsFightStarted; }
    // The fight has ended (through its exchanges or settled).
    bool IsFightEnded() const { return m_IsFightEnded; }
    // Seconds from the start of the fight to its end (so far, while it runs).
    float FightTime() const { return m_FightTime; }

private:
    void StartFight();
    // Whether the fight still holds the staging this frame (settling it when it has stalled).
    bool WaitForFight();
    void SettleFight();

    // Scene-set.
    float m_FirstMoveTime = 1.0f;
    float m_LastWaitTime = 1.0f;
    float m_FightStallTime = 4.0f;

    // Run time.
    float m_LastWaitTimeCount = 0.0f;
    eng::Ref<StageManager> m_Stage;
    eng::Ref<PlayerGroup> m_PlayerGroup;
    eng::Ref<Boss> m_Boss;
    Vector3Lerp m_PlayerMoveLerp;
    bool m_IsFightStarted = false;
    bool m_IsFightSettled = false;
    bool m_IsFightEnded = false;
    float m_FightTime = 0.0f;
    bool m_IsPlayerGoalWin = false;
    float m_FightStallTimeCount = 0.0f;
};
