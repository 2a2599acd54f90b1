#pragma once
// Player: one little monster of the running group, the one concrete kind of Unit. Each player carries
// one model group (CharacterManagement) per monster type, shows the one of its current type at the
// step its experience reaches, shoots automatically at the group's target while running, and hands
// what panels and gates do to it on to its PlayerGroup, which applies the change to every unit.
//
// All players of a group share one StatusData that the group owns: experience, step, progress to the next
// step, the current type's level bounds, attribute and type. The game screen listens to a player's events,
// and the game manager reads the goal score from it.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "src/combat/IEnemyAttackTarget.h"
#include "src/combat/IFightTarget.h"
#include "src/combat/InsetActionData.h"
#include "src/common/StateFuncManager.h"
#include "src/common/GameDefine.h"
#include "src/stage/IGoalTarget.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/units/Unit.h"
#include "src/util/IntValueCount.h"

#include <memory>
#include <optional>
#include <vector>

namespace eng {
class Texture;
}
class AttributePanel;
class Character;
class CharacterManagement;
class ExperiencePointPanel;
class MonsterGate;
class PlayerGroup;
class RiseAndFallPanel;
class SprayGate;
class StageManager;
class StageObjectBase;

class Player : public Unit, public IGoalTarget, public IEnemyAttackTarget, public IFightTarget {
    MR_TYPE(Player, Unit)

    // Shader property id of "_BaseMap", the texture spray gates paint on the models.
    static const int TEXTURE_PROPERTY_ID;

    // The evolution status of a whole group, shared by its players. Setters of Step, MonsterType and
    // NextStepProgress raise their event with (old, new) on every call, also when nothing changes; the
    // other setters store silently.
    class StatusData {
    public:
        int Exp() const { return m_Exp; }
        int Step() const { return m_Step; }
        // Progress from the current step towards the next, 0 to 1.
        float NextStepProgress() const { return m_NextStepProgress; }
        // Bounds of the current monster type's level curve.
        int MinExp() const { return m_MinExp; }
        int MaxExp() const { return m_MaxExp; }
        int MinStep() const { return m_MinStep; }
        int MaxStep() const { return m_MaxStep; }
        GameDefine::MonsterAttribute MonsterAttribute() const { return m_MonsterAttribute; }
        GameDefine::PlayerMonsterType MonsterType() const { return m_MonsterType; }
        // The type the group starts with and falls back to.
        GameDefine::PlayerMonsterType InitMonsterType() const { return m_InitMonsterType; }

        // (step before, step after)
        eng::Event<void(int, int)> OnChangeStepEvent;
        // (type before, type after)
        eng::Event<void(GameDefine::PlayerMonsterType, GameDefine::PlayerMonsterType)> OnChangeMonsterEvent;
        // (progress before, progress after)
        eng::Event<void(float, float)> OnChangeNextStepProgressEvent;

        void SetExp(int exp) { m_Exp = exp; }
        void SetMinExp(int minExp) { m_MinExp = minExp; }
        void SetMaxExp(int maxExp) { m_MaxExp = maxExp; }
        void SetMinStep(int minStep) { m_MinStep = minStep; }
        void SetMaxStep(int maxStep) { m_MaxStep = maxStep; }
        void SetMonsterAttribute(GameDefine::MonsterAttribute attribute) { m_MonsterAttribute = attribute; }
        void SetInitMonsterType(GameDefine::PlayerMonsterType type) { m_InitMonsterType = type; }
        void SetStep(int step);
        void SetMonsterType(GameDefine::PlayerMonsterType type);
        void SetNextStepProgress(float progress);

    private:
        int m_Exp = 0;
        int m_Step = 0;
        float m_NextStepProgress = 0.0f;
        int m_MinExp = 0;
        int m_MaxExp = 0;
        int m_MinStep = 0;
        int m_MaxStep = 0;
        GameDefine::MonsterAttribute m_MonsterAttribute = GameDefine::MonsterAttribute::None;
        GameDefine::PlayerMonsterType m_MonsterType{};
        GameDefine::PlayerMonsterType m_InitMonsterType{};
    };

    // The models of one monster type and the level curve that picks among them.
    struct CharacterGroupData {
        MR_RECORD(CharacterGroupData)
        GameDefine::MonsterAttribute MonsterAttribute() const { return m_MonsterAttribute; }
        GameDefine::PlayerMonsterType MonsterType() const { return m_MonsterType; }
        CharacterManagement* CharacterGroup() const { return m_CharacterGroup.get(); }
        // The level curve of the type, or null before Init found it in the player level table.
        const PlayerLevelDataTable::Data* StepData() const { return m_StepData ? &*m_StepData : nullptr; }
        // Looks the type's level curve up in the player level table (when the table exists); a failed
        // look-up keeps the previous curve.
        void Init();

        GameDefine::MonsterAttribute m_MonsterAttribute = GameDefine::MonsterAttribute::None;
        GameDefine::PlayerMonsterType m_MonsterType = GameDefine::PlayerMonsterType::Egg;
        eng::Ref<CharacterManagement> m_CharacterGroup;

    private:
        std::optional<PlayerLevelDataTable::Data> m_StepData;
    };

    // What the group tells its players to do.
    enum class Status : int { Idle = 0, Move = 1, Attack = 2, Death = 3, Goal = 4 };

    // The player's state machine.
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
        LoseInit = 12,
        Lose = 13,
        WinInit = 14,
        Win = 15,
    };

    // The motions of a model; value i plays the model's motion name i - 1.
    enum class MotionType : int { None = 0, Idle = 1, Run = 2, Attack = 3, Damage = 4, Death = 5, Happy = 6 };

    // Normalised time of the attack motion at which the fight fireball leaves.
    static constexpr float FIGHT_FIREBALL_INVOKE_TIME = 0.4f;

    Player();
    ~Player() override;

    // ---- Engine steps ----
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Unit ----
    // Every hand-out: shooting off, level 1, level curves looked up again, state Init.
    void Init(StageManager* stage) override;

    // ---- IFightTarget ----
    eng::Transform* transform() const override { return eng::Component::transform(); }
    AttackType FightAttackType() const override { return m_FightAttackType; }
    bool IsFightReady() const override { return m_IsFightReady; }
    bool IsFighting() const override { return m_IsFighting; }
    bool IsFightCompleted() const override { return m_IsFightCompleted; }

    // ---- Driven by the player group ----
    // Joins a group: takes its shared status and switches to the status's monster type. Null leaves
    // the group and its status (the unit then reports to no one).
    void SetGroup(PlayerGroup* playerGroup);
    // Switches to the model group and level curve of a type; a type without an entry changes nothing.
    void SetUseMonster(GameDefine::PlayerMonsterType monsterType);
    // Switches to the type(s) with that attribute (the last match stays) and sets the status attribute.
    void SetUseMonster(GameDefine::MonsterAttribute monsterAttribute);
    // Sets the experience absolutely (clamped to the type's range; below 0 falls back to the initial type).
    void SetExp(int exp);
    // Sets the experience to the start of a step.
    void SetStep(int step);
    // Paints the current model with a texture.
    void SetTexture(const std::shared_ptr<eng::Texture>& texture);
    // Radius of the current model, 0 without one.
    float GetRadius() const;
    // Automatic shooting every `time` seconds while running and a target is set (target cleared).
    void StartFireballAttack(float time, float speed, float lifeTime);
    // Automatic shooting off (target cleared).
    void StopFireballAttack();
    // The target of the automatic shots (null: none).
    void SetFireballAttackTarget(eng::Transform* target);
    // Drives the state machine; ignored while the unit does not take part.
    void ChangeStatus(Status status);
    // Starts the fight at the goal against target; the outcome is decided by isWin.
    void StartFightStaging(IFightTarget* target, bool isWin, float fireballSpeed, float fireballLifeTime,
                           float fireballScale, int fightCount);
    // Completes this unit's part of the fight (ready, not fighting) and plays its win or lose motion; a
    // completed unit is left as it is. The group ends the fight this way for units that are not hit again.
    void EndFightStaging();

    // ---- Called by panels and gates ----
    // Whether a touched stage object acts: it must lie beyond the group's last processed Z (which it then
    // becomes, with isDistanceCheck) and stand on this player's lane.
    // Side by side objects of one row go by where the group is: the one whose centre is nearest the
    // group's centre acts (ties: the one listed first), a farther one touched first is used up.
    bool CheckStageObjectProcessing(StageObjectBase* stageObject, bool isDistanceCheck = true);
    // Of the touched object and the panels and gates of its row that the group reaches, the one whose
    // centre is nearest the group's centre (ties: the first in the stage's list).
    static StageObjectBase* RowChoice(const PlayerGroup& group, StageObjectBase& touched);
    // Apply a panel or gate to the whole group; all answer true.
    bool OnHitAttributePanel(AttributePanel* panel);
    bool OnHitExperiencePointPanel(ExperiencePointPanel* panel);
    bool OnHitRiseAndFallPanel(RiseAndFallPanel* panel);
    bool OnHitMonsterGate(MonsterGate* gate);
    bool OnHitSprayGate(SprayGate* gate);

    // ---- State ----
    // The owning group, or null before SetGroup.
    PlayerGroup* GetPlayerGroup() const { return m_PlayerGroup.get(); }
    // The group's shared status, or null before SetGroup.
    StatusData* CurrentStatusData() const { return m_CurrentStatusData.get(); }
    // The state machine's current state (changes made by operations show at once).
    ActionState CurrentState() const;
    // This player's experience.
    int Exp() const { return m_Exp.Value(); }
    // The entry of the current monster type, or null before the first type is set.
    const CharacterGroupData* CurrentCharacterGroupData() const;
    // The model group of the current type, or null.
    CharacterManagement* CurrentCharacterGroup() const;
    // The shown model of the current type, or null.
    Character* CurrentCharacter() const;
    // One entry per monster type, as set in the template.
    const std::vector<CharacterGroupData>& CharacterGroupDataList() const { return m_CharacterGroupDataList; }
    // Automatic shooting is on.
    bool IsEnableFireballAttack() const { return m_IsEnableFireballAttack; }
    // The target of the automatic shots, or null.
    eng::Transform* FireballTarget() const { return m_FireballTarget.get(); }
    // Shots of the goal fight thrown (or, for a model that cannot throw, hits counted) so far.
    int FightStagingAttackCount() const { return m_FightStagingAttackCount; }
    // Fireballs thrown in the goal fight.
    int FightThrows() const { return m_FightThrows; }
    // The unit lost its fight and its lose motion is still showing (afterwards its model is hidden: the
    // monster is gone).
    bool IsLoseMotionPlaying() const { return m_IsLoseMotionPlaying; }

    // Raised on entering DeathInit (the unit has been released).
    eng::Event<void(Player*)> DeathEvent;

private:
    using Motion = MotionType;
    using State = ActionState;

    void BuildStateMachine();
    void ChangeState(ActionState state, bool immediately = true);
    // Plays a motion on the current model group (nothing without one).
    void PlayMotion(MotionType motion, std::function<void()> endCallback = {},
                    InsetActionDataList insetActionDataList = nullptr);
    void ChangeModel();
    void CalcNextStepProgress();
    void OnExpChanged(int value);
    void OnCharacterDeathEvent(CharacterManagement* characterGroup, Character* character);
    void OnCharacterHitFireballEvent(CharacterManagement* characterGroup, Character* character);
    void Subscribe(CharacterManagement* group);
    void Unsubscribe(CharacterManagement* group);
    void FireballAttackUpdate();
    void FightFireballAttack();
    // The rotation looking from this player towards a point, flattened to the XZ plane.
    eng::Quaternion FlatLookRotation(const eng::Vector3& targetPos) const;
    void SetRotation(const eng::Quaternion& rotation);
    bool IsGroupFightReady() const;
    bool IsTargetFightReady() const;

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
    int StateLoseInit();
    int StateLose();
    int StateWinInit();
    int StateWin();

    // Scene-set.
    float m_TargetRotSpeed = 10.0f;
    float m_ForwardRotSpeed = 5.0f;
    MotionType m_InitMotion = MotionType::Idle;
    MotionType m_WalkMotion = MotionType::Run;
    MotionType m_AttackMotion = MotionType::Attack;
    MotionType m_DamageMotion = MotionType::Damage;
    MotionType m_DeathMotion = MotionType::Death;
    MotionType m_WinMotion = MotionType::Happy;
    std::vector<CharacterGroupData> m_CharacterGroupDataList;

    // Run time.
    ActionState m_CurrentState = ActionState::None;
    std::optional<StateFuncManager<int>> m_ActionStateManager;
    bool m_IsEnableFireballAttack = false;
    float m_FireballAttackIntervalTime = 0.0f;
    float m_FireballAttackIntervalTimeCount = 0.0f;
    float m_FireballSpeed = 0.0f;
    float m_FireballLifeTime = 0.0f;
    eng::Ref<eng::Transform> m_FireballTarget;
    int m_CurrentCharacterGroupData = -1;  // index into m_CharacterGroupDataList
    IntValueCount m_Exp;

    bool m_IsFightStagingWin = false;
    InsetActionDataList m_FightStagingInsetActionDataList;
    eng::Ref<IFightTarget> m_FightStagingFireballTarget;
    float m_FightStagingFireballSpeed = 0.0f;
    float m_FightStagingFireballLifeTime = 0.0f;
    float m_FightStagingFireballScale = 0.0f;
    int m_NumOfFightStagingAttack = 0;
    int m_FightStagingAttackCount = 0;
    int m_FightThrows = 0;
    bool m_IsLoseMotionPlaying = false;
    bool m_IsModelHiddenAfterLose = false;

    eng::Ref<PlayerGroup> m_PlayerGroup;
    std::shared_ptr<StatusData> m_CurrentStatusData;
    AttackType m_FightAttackType = AttackType::None;
    bool m_IsFightReady = false;
    bool m_IsFighting = false;
    bool m_IsFightCompleted = false;
};
