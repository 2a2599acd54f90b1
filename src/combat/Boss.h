#pragma once
// Boss: the big monster at the goal of a boss stage. Once the group stands on the goal, the goal staging runs
// a fixed fireball duel between the two: a set number of throws each way, a damage reaction on every hit,
// then a win or lose pose for both. Who wins is chosen before the duel starts (isWin of StartFightStaging);
// the duel only acts it out.
//
// Template ("Prefabs/Combat/Boss"): the root carries the Animator (states "Idle", "Attack", "Damage",
// "Death", "Happy"), a Rigidbody that never moves by itself, its collider (the target of the group's
// fireballs) and this component; a child marks where its fireballs appear.
#include "engine/core/Object.h"
#include "src/combat/AnimController.h"
#include "src/combat/FireballGenerator.h"
#include "src/combat/IFightTarget.h"
#include "src/combat/IFireballTarget.h"
#include "src/combat/InsetActionData.h"
#include "src/common/StateFuncManager.h"
#include "src/stage/StageObjectBase.h"

#include <optional>

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

class Boss : public StageObjectBase, public IFireballTarget, public IFightTarget {
    MR_TYPE(Boss, StageObjectBase)

    // The motions of the boss (values of its animation controller).
    enum class MotionType : int { None = 0, Idle = 1, Attack = 2, Damage = 3, Death = 4, Happy = 5 };

    // The boss's state machine.
    enum class ActionState : int {
        None = 0,
        Init = 1,
        IdleInit = 2,
        Idle = 3,
        AttackInit = 4,
        Attack = 5,
        LoseInit = 6,
        Lose = 7,
        WinInit = 8,
        Win = 9,
    };

    // Fraction of m_FireballAttackRate, of the attack motion's length, at which the fireball leaves.
    static constexpr float FIREBALL_INVOKE_TIME_RATE = 0.4f;

    Boss();
    ~Boss() override;

    // ---- Engine steps ----
    // Level counter, throw timing, animation controller, state machine; starts inactive.
    void Awake() override;
    // Steps the state machine, then the animation controller.
    void Update() override;

    // ---- StageObjectBase ----
    // Enters Init (and so, over the next frames, the standing motion).
    void Init(StageManager* stage) override;
    // Stores the flag; the body is kinematic while inactive.
    void SetActive(bool isActive) override;

    // ---- IFireballTarget ----
    eng::GameObject* gameObject() const override { return eng::Component::gameObject(); }
    int FireballGroupId() const override { return BOSS_GROUP_ID; }
    int AttackPower() const override { return DEFAULT_ATTACK_POWER; }
    // A fireball of the group hit the boss: the damage motion, or the end of the fight once the boss
    // has thrown all its fireballs. Ignored while inactive, before the fight and after it is complete.
    void DamageFromFireball(IFireballTarget* from) override;
    // The boss's fireball hit something: when the opponent does not throw back, that releases the boss
    // for its next attack (or ends its fight after the last one). Ignored in the same cases.
    void HitFromFireball(IFireballTarget* to) override;

    // ---- IFightTarget ----
    eng::Transform* transform() const override { return eng::Component::transform(); }
    AttackType FightAttackType() const override { return m_FightAttackType; }
    bool IsFightReady() const override { return m_IsFightReady; }
    bool IsFighting() const override { return m_IsFighting; }
    bool IsFightCompleted() const override { return m_IsFightCompleted; }

    // ---- The fight ----
    // Starts the fight against target: the boss turns to it and attacks as soon as both are ready,
    // fightCount times, with fireballs of that speed, life time and scale. isWin decides the outcome.
    void StartFightStaging(IFightTarget* target, bool isWin, float fireballSpeed, float fireballLifeTime,
                           float fireballScale, int fightCount);
    // Ends the boss's part of the fight at once with the decided outcome (its win or lose motion);
    // the goal staging uses it when a fight can no longer end by itself. Nothing when already complete.
    void CompleteFight();

    // ---- State ----
    // The state of the machine.
    ActionState CurrentState() const;
    // The motion the animation controller considers current.
    MotionType CurrentMotion() const;
    // Fireballs thrown in this fight, and how many the fight asks for.
    int FightStagingAttackCount() const { return m_FightStagingAttackCount; }
    int NumOfFightStagingAttack() const { return m_NumOfFightStagingAttack; }
    // In this fight: the boss's fireballs that landed on the opponent, and the opponent's that hit the boss.
    int FightHitsLanded() const { return m_FightHitsLanded; }
    int FightHitsTaken() const { return m_FightHitsTaken; }
    // Whether the boss wins the fight.
    bool IsFightStagingWin() const { return m_IsFightStagingWin; }
    // The opponent, or null before the fight.
    IFightTarget* FireballTarget() const { return m_FireballTarget.get(); }

private:
    void BuildStateMachine();
    void ChangeState(ActionState state, bool immediately);
    void PlayMotion(MotionType motion, std::function<void()> endCallback = {});
    void FireballAttack();
    void OnDamageMotionEnd();
    bool IsInFight() const;
    bool IsTargetFightReady() const;
    bool CanAttack() const;

    int StateInit();
    int StateIdleInit();
    int StateIdle();
    int StateAttackInit();
    int StateAttack();
    int StateLoseInit();
    int StateLose();
    int StateWinInit();
    int StateWin();

    // Scene-set.
    eng::Ref<eng::Animator> m_Animator;
    eng::Ref<eng::Rigidbody> m_Rigid;
    MotionType m_InitMotion = MotionType::Idle;
    MotionType m_AttackMotion = MotionType::Attack;
    MotionType m_DamageMotion = MotionType::Damage;
    MotionType m_DeathMotion = MotionType::Death;
    MotionType m_WinMotion = MotionType::Happy;
    eng::Ref<eng::Transform> m_FireballInstancePoint;
    FireballGenerator::FireballType m_FireballType = FireballGenerator::FireballType::Purple;
    float m_FireballAttackRate = 1.0f;
    float m_FireballSpeed = 10.0f;
    float m_FireballLifeTime = 3.0f;
    float m_FireballScale = 3.0f;
    int m_NumOfFightStagingAttack = 0;

    // Run time.
    std::optional<StateFuncManager<int>> m_ActionStateManager;
    std::optional<AnimController<int>> m_AnimController;
    InsetActionDataList m_InsetActionDataList;
    std::function<void()> m_DamageEndCallback;
    eng::Ref<IFightTarget> m_FireballTarget;
    bool m_IsFightStagingWin = false;
    int m_FightStagingAttackCount = 0;
    int m_FightHitsLanded = 0;
    int m_FightHitsTaken = 0;
    AttackType m_FightAttackType = AttackType::Fireball;
    bool m_IsFightReady = false;
    bool m_IsFighting = false;
    bool m_IsFightCompleted = false;
};
