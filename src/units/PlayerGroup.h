#pragma once
// PlayerGroup: the crowd of monsters the player steers. It moves forward at a steady speed, follows the
// horizontal drag sideways inside the main lane, arranges its Player units in rings around itself, points
// their automatic shots at the nearest enemy, and passes on to every unit any change of experience, step,
// type, attribute or paint. All units share its status record (CurrentStatusData). Losing its last unit plays
// the death sound and raises OnDeathEvent.
//
// Units are added and released by the UnitGroup the group drives; they sit under a transform that moves
// and turns with the group (a child of the group's object), so the group only moves its own transform.
// Formation positions are written only when the formation is recomputed (a unit joins or leaves, the
// monster or the experience changes).
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "src/combat/IFightTarget.h"
#include "src/common/GameInput.h"
#include "src/common/StateFuncManager.h"
#include "src/effects/EffectPlayPointList.h"
#include "src/common/GameDefine.h"
#include "src/stage/ILaneObject.h"
#include "src/units/Player.h"
#include "src/units/UnitAlignment.h"

#include <memory>
#include <optional>
#include <vector>

namespace eng {
class Texture;
}
class Enemy;
class PlayerGroupParam;
class StageManager;
class Unit;
class UnitGroup;

class PlayerGroup : public eng::Component, public ILaneObject, public IFightTarget {
    MR_TYPE(PlayerGroup, eng::Component)

    // The group's state machine.
    enum class ActionState : int {
        None = 0,
        Init = 1,
        IdleInit = 2,
        Idle = 3,
        MoveInit = 4,
        Move = 5,
        AttackInit = 6,
        Attack = 7,
        DeathInit = 8,
        Death = 9,
        GoalInit = 10,
        Goal = 11,
    };

    // Start angle of every formation ring: straight behind the group.
    static constexpr float ALIGNMENT_START_ANGLE = -90.0f;
    // A quick swipe slides the group across this many lane widths per second; a group outside the room
    // the lane leaves it (its formation has just grown) is brought back in at that pace.
    static constexpr float QUICK_SWIPE_LANES_PER_SECOND = 1.5f;

    PlayerGroup();
    ~PlayerGroup() override;

    // ---- Engine steps ----
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- ILaneObject ----
    int LaneIndex() const override { return m_LaneIndex; }
    void SetLaneIndex(int laneIndex) override { m_LaneIndex = laneIndex; }

    // ---- IFightTarget ----
    eng::Transform* transform() const override { return eng::Component::transform(); }
    AttackType FightAttackType() const override { return m_FightAttackType; }
    // True when true on every unit (also for a group without units).
    bool IsFightReady() const override;
    bool IsFighting() const override;
    bool IsFightCompleted() const override;

    // ---- Operations ----
    // Takes the stage, listens to the unit group and creates the first units.
    void Init(StageManager* stage);
    // Switches the units' automatic shooting for the stage.
    void SetEnableFireballAttack(bool isEnable);
    // Start running (true) or stand idle (false); ignored once the group is dead.
    void SetMoveActive(bool isActive);
    // Starts the fight at the goal for every unit.
    void StartFightStaging(IFightTarget* target, bool isWin, float fireballSpeed, float fireballLifeTime,
                           float fireballScale, int fightCount);
    // The goal pose without a boss.
    void MakeGoal();
    // Sets the experience of every unit; a gained step plays the evolution effect and sound.
    void SetExp(int exp);
    // Switches every unit to the monster of that attribute (with the evolution effect).
    void SetUseMonster(GameDefine::MonsterAttribute monsterAttribute);
    // Switches every unit to a monster type at a step (with the evolution effect).
    void SetUseMonster(GameDefine::PlayerMonsterType monsterType, int step);
    // Paints every unit, and every unit that joins later.
    void SetTexture(const std::shared_ptr<eng::Texture>& texture);
    // Adds units around the group, with the increase effect and sound.
    void Add(int numOfPlayer);
    // Removes the numOfPlayer units added last, through the unit group.
    void Remove(int numOfPlayer);
    // Removes one unit through the unit group.
    void Remove(Player* player);
    // The unit at index; false (and null) outside 0..Count-1.
    bool TryGetPlayer(int index, Player*& player) const;

    // ---- State ----
    // The tuning asset.
    PlayerGroupParam* Param() const { return m_Param.get(); }
    // Number of units.
    int Count() const { return static_cast<int>(m_PlayerList.size()); }
    // The units in the order they joined.
    const std::vector<eng::Ref<Player>>& PlayerList() const { return m_PlayerList; }
    // The shared status record.
    Player::StatusData* CurrentStatusData() const { return m_CurrentStatusData.get(); }
    // The same record as the units hold it.
    const std::shared_ptr<Player::StatusData>& SharedStatusData() const { return m_CurrentStatusData; }
    // Anchor of the level gauge on the game screen.
    eng::Transform* LevelGaugePoint() const { return m_LevelGaugePoint.get(); }
    // Paint of the last spray gate, or null.
    const std::shared_ptr<eng::Texture>& SprayTexture() const { return m_SprayTexture; }
    // Z position of the most recent stage object the group has handled (0 at first).
    float LastPassingPosZ() const { return m_LastPassingPosZ; }
    void SetLastPassingPosZ(float z) { m_LastPassingPosZ = z; }
    // The state machine's current state (changes made by operations show at once).
    ActionState CurrentState() const;
    // The units shoot automatically during the run.
    bool IsEnableFireballAttack() const { return m_IsEnableFireballAttack; }
    // The current shooting target, or null.
    eng::Transform* FireballAttackTarget() const { return m_FireballAttackTarget.get(); }
    // The formation calculator.
    const UnitAlignment& Alignment() const { return m_Alignment; }
    // The unit group that creates and releases the units.
    UnitGroup* GetUnitGroup() const { return m_UnitGroup.get(); }
    // The stage given to Init, or null.
    StageManager* Stage() const { return m_Stage.get(); }
    // Some unit that lost its fight is still showing its lose motion.
    bool IsLoseMotionPlaying() const;
    // Fireballs the units have thrown in the goal fight.
    int FightThrows() const;
    // The farthest a quick swipe slides the group in a frame of dt seconds on the stage's main lane.
    float MaxSideStep(float dt) const;
    // The status last sent to the units (a unit that joins later gets it too).
    Player::Status CurrentPlayerStatus() const { return m_CurrentPlayerStatus; }

    // Raised once when the last unit leaves.
    eng::Event<void()> OnDeathEvent;

private:
    void BuildStateMachine();
    void ChangeState(ActionState state, bool immediately = true);
    // Adds units through the unit group with one formation update at the end.
    void AddUnits(int numOfPlayer);
    void OnAddPlayer(Unit* unit);
    void OnRemovePlayer(Unit* unit);
    void CalcAlignmentPos();
    void ChangePlayerStatus(Player::Status status);
    void SetFireballAttackTarget(eng::Transform* target);
    void UpdateClosestEnemy();
    void UpdateMove();
    void PlayEvolutionEffect();

    int StateNone();
    int StateInit();
    int StateIdleInit();
    int StateIdle();
    int StateMoveInit();
    int StateMove();
    int StateAttackInit();
    int StateAttack();
    int StateDeathInit();
    int StateDeath();
    int StateGoalInit();
    int StateGoal();

    // Scene-set.
    std::shared_ptr<PlayerGroupParam> m_Param;
    int m_NumOfGenerateFirstPlayer = 1;
    int m_NumOfCircle = 6;
    GameDefine::PlayerMonsterType m_InitMonsterType = GameDefine::PlayerMonsterType::Egg;
    eng::Ref<UnitGroup> m_UnitGroup;
    float m_EnemySearchDistance = 10.0f;
    eng::Ref<eng::Transform> m_LevelGaugePoint;
    Effect::EffectPlayPointList m_EffectPlayPointList;

    // Run time.
    ActionState m_CurrentState = ActionState::None;
    bool m_IsEnableFireballAttack = false;
    eng::Ref<eng::Transform> m_FireballAttackTarget;
    UnitAlignment m_Alignment{0, 0.0f, ALIGNMENT_START_ANGLE};
    std::vector<eng::Ref<Player>> m_PlayerList;
    GameInput m_GameInput;
    std::optional<StateFuncManager<int>> m_ActionStateManager;
    eng::Ref<StageManager> m_Stage;
    Player::Status m_CurrentPlayerStatus = Player::Status::Idle;
    float m_EnemySearchSqrDistance = 0.0f;
    eng::Ref<Enemy> m_ClosestEnemy;
    std::shared_ptr<eng::Texture> m_SprayTexture;
    int m_LaneIndex = 0;
    float m_LastPassingPosZ = 0.0f;
    std::shared_ptr<Player::StatusData> m_CurrentStatusData;
    AttackType m_FightAttackType = AttackType::None;
    bool m_IsAddingUnits = false;
    // The goal fight: the opponent, its fireballs' life time and the wait after the opponent finished.
    eng::Ref<IFightTarget> m_FightTarget;
    float m_FightStagingFireballLifeTime = 0.0f;
    float m_FightEndWaitTimeCount = 0.0f;
};
