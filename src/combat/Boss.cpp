/*
 * Acts out the boss's half of a fireball duel. A state machine starts an attack once both sides
 * are ready, and a timed action inside the attack motion launches the fireball and counts it. Hit
 * reports then arrive from outside the update step: they release the boss for its next throw, hold
 * it in a damage motion first, or end the fight once the count is reached. The readiness, fighting
 * and completed flags are the link between these reports and the states, so Awake has to build the
 * machine and the animation controller before a fight can start.
 */
#include "src/combat/Boss.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Fireball.h"

MR_DEFINE_TYPE(Boss, m_Animator, m_Rigid, m_InitMotion, m_AttackMotion, m_DamageMotion, m_DeathMotion,
               m_WinMotion, m_FireballInstancePoint, m_FireballType, m_FireballAttackRate, m_FireballSpeed,
               m_FireballLifeTime, m_FireballScale, m_NumOfFightStagingAttack)

namespace {
int ToInt(Boss::MotionType motion) { return static_cast<int>(motion); }
int ToInt(Boss::ActionState state) { return static_cast<int>(state); }
}  // namespace

Boss::Boss() = default;
Boss::~Boss() = default;

void Boss::Awake() {
    StageObjectBase::Awake();

    m_InsetActionDataList = std::make_shared<std::vector<InsetActionData>>();
    // The motion also plays at m_FireballAttackRate, so scaling the fraction by it keeps the throw
    // at the same moment in seconds: at rate 2 the fireball leaves at 0.8 of a pass that runs
    // twice as fast. The product is taken once here, so a later change of the rate does not move
    // it.
    m_InsetActionDataList->emplace_back([this] { FireballAttack(); },
                                        FIREBALL_INVOKE_TIME_RATE * m_FireballAttackRate);
    m_DamageEndCallback = [this] { OnDamageMotionEnd(); };

    m_AnimController.emplace(m_Animator.get(), ToInt(MotionType::None),
                             std::vector<std::pair<int, std::string>>{{ToInt(MotionType::None), ""},
                                                                      {ToInt(MotionType::Idle), "Idle"},
                                                                      {ToInt(MotionType::Attack), "Attack"},
                                                                      {ToInt(MotionType::Damage), "Damage"},
                                                                      {ToInt(MotionType::Death), "Death"},
                                                                      {ToInt(MotionType::Happy), "Happy"}},
                             0, true);
    BuildStateMachine();
    SetActive(false);
}

void Boss::BuildStateMachine() {
    // Each handler returns the state to run next, and returning its own value means staying there.
    StateFuncManager<int>::FuncList funcs;
    funcs[ToInt(ActionState::None)] = nullptr;
    funcs[ToInt(ActionState::Init)] = [this] { return StateInit(); };
    funcs[ToInt(ActionState::IdleInit)] = [this] { return StateIdleInit(); };
    funcs[ToInt(ActionState::Idle)] = [this] { return StateIdle(); };
    funcs[ToInt(ActionState::AttackInit)] = [this] { return StateAttackInit(); };
    funcs[ToInt(ActionState::Attack)] = [this] { return StateAttack(); };
    funcs[ToInt(ActionState::LoseInit)] = [this] { return StateLoseInit(); };
    funcs[ToInt(ActionState::Lose)] = [this] { return StateLose(); };
    funcs[ToInt(ActionState::WinInit)] = [this] { return StateWinInit(); };
    funcs[ToInt(ActionState::Win)] = [this] { return StateWin(); };
    m_ActionStateManager.emplace(ToInt(ActionState::None), std::move(funcs));
}

// Before Awake has built the machine, a request is dropped.
void Boss::ChangeState(ActionState state, bool immediately) {
    if (m_ActionStateManager) m_ActionStateManager->Change(ToInt(state), immediately);
}

Boss::ActionState Boss::CurrentState() const {
    return m_ActionStateManager ? static_cast<ActionState>(m_ActionStateManager->CurrentState())
                                : ActionState::None;
}

Boss::MotionType Boss::CurrentMotion() const {
    return m_AnimController ? static_cast<MotionType>(m_AnimController->CurrentState()) : MotionType::None;
}

void Boss::Update() {
    // The machine goes first, so a motion it starts is checked by the controller in the same
    // frame. Flags changed by the controller's callbacks are seen by the machine in the next
    // frame.
    if (m_ActionStateManager) m_ActionStateManager->Update();
    if (m_AnimController) m_AnimController->Update();
}

void Boss::Init(StageManager* /*stage*/) { ChangeState(ActionState::Init, true); }

void Boss::SetActive(bool isActive) {
    m_IsActive = isActive;
    if (eng::Rigidbody* rigid = m_Rigid.get()) rigid->SetIsKinematic(!isActive);
}

void Boss::StartFightStaging(IFightTarget* target, bool isWin, float fireballSpeed, float fireballLifeTime,
                             float fireballScale, int fightCount) {
    m_FireballTarget = target;
    m_IsFightStagingWin = isWin;
    m_FireballSpeed = fireballSpeed;
    m_FireballLifeTime = fireballLifeTime;
    m_FireballScale = fireballScale;
    m_NumOfFightStagingAttack = fightCount;
    m_FightStagingAttackCount = 0;  // a new fight throws its own fightCount fireballs
    m_FightHitsLanded = 0;
    m_FightHitsTaken = 0;

    if (eng::Transform* targetTransform = target ? target->transform() : nullptr) {
        eng::Vector3 v = targetTransform->position() - transform()->position();
        v.y = 0.0f;
        // With the height removed the boss turns only about the vertical axis. A target straight
        // above or below leaves no direction to look in, so the rotation is kept.
        if (eng::Vec::SqrMagnitude(v) > eng::Mathf::Epsilon) {
            const eng::Quaternion look = eng::Quat::LookRotation(v, eng::Vec::up);
            if (eng::Rigidbody* rigid = m_Rigid.get())
                rigid->SetRotation(look);
            else
                transform()->SetRotation(look);
        }
    }

    ChangeState(ActionState::AttackInit, true);  // this first run still sees the old readiness
    m_IsFightReady = true;
    m_IsFightCompleted = false;
}

void Boss::CompleteFight() {
    if (m_IsFightCompleted) return;
    // Set before the state change, so later hits fail IsInFight and cannot replace the closing
    // pose with a damage motion.
    m_IsFightCompleted = true;
    m_IsFightReady = true;
    m_IsFighting = false;
    ChangeState(m_IsFightStagingWin ? ActionState::WinInit : ActionState::LoseInit, true);
}

// A fight is under way: started, not yet complete, and the boss switched on.
bool Boss::IsInFight() const { return m_IsActive && m_FireballTarget.WasAssigned() && !m_IsFightCompleted; }

void Boss::DamageFromFireball(IFireballTarget* /*from*/) {
    if (m_IsActive && m_FireballTarget.WasAssigned()) ++m_FightHitsTaken;  // also after the fight's end
    if (!IsInFight()) return;
    // Blocks CanAttack until the damage motion has ended.
    m_IsFightReady = false;
    // With two throws asked for, a hit after the first plays the damage motion, while a hit after
    // the second ends the fight without one.
    if (m_FightStagingAttackCount >= m_NumOfFightStagingAttack) {
        CompleteFight();
        return;
    }
    // This replaces the attack's timed actions, so a throw that had not left yet is cancelled
    // uncounted and made again later. A second hit during the damage motion does not restart it.
    PlayMotion(m_DamageMotion, m_DamageEndCallback);
}

void Boss::HitFromFireball(IFireballTarget* /*to*/) {
    if (m_IsActive && m_FireballTarget.WasAssigned()) ++m_FightHitsLanded;  // also after the fight's end
    if (!IsInFight()) return;
    IFightTarget* target = m_FireballTarget.get();
    // An opponent that throws back releases the boss through DamageFromFireball instead, once the
    // damage motion ends.
    if (target && target->FightAttackType() != AttackType::None) return;  // waits for the fireball back
    m_IsFightReady = true;
    m_IsFighting = false;
    if (m_FightStagingAttackCount >= m_NumOfFightStagingAttack) CompleteFight();
}

void Boss::OnDamageMotionEnd() {
    PlayMotion(m_InitMotion);
    m_IsFightReady = true;
    m_IsFighting = false;
}

void Boss::PlayMotion(MotionType motion, std::function<void()> endCallback) {
    // Played without force: a motion already current or requested keeps running with its earlier
    // callback.
    if (m_AnimController) m_AnimController->Play(ToInt(motion), std::move(endCallback));
}

void Boss::FireballAttack() {
    FireballGenerator* generator = FireballGenerator::Instance();
    if (!generator) return;
    IFightTarget* target = m_FireballTarget.get();
    eng::Transform* targetTransform = target ? target->transform() : nullptr;
    eng::Transform* point = m_FireballInstancePoint.get();
    const eng::Vector3 start = point ? point->position() : transform()->position();
    Fireball* fireball = nullptr;
    if (!generator->TryGetFireball(m_FireballType, this, start, fireball)) return;
    fireball->SetScale(m_FireballScale);
    // Aimed from where the fireball leaves: the boss throws from high up, and a level flight from its
    // head would pass over the small monsters standing at the goal.
    const eng::Vector3 direction =
        targetTransform ? eng::Vec::Normalized(targetTransform->position() - start) : transform()->forward();
    fireball->StartMove(direction, m_FireballSpeed, m_FireballLifeTime);
    // Counted only after the launch, so a return above leaves the number of throws unchanged.
    ++m_FightStagingAttackCount;
}

bool Boss::IsTargetFightReady() const {
    IFightTarget* target = m_FireballTarget.get();
    // Without a target this is false, so the attack states simply keep waiting.
    return target && target->IsFightReady();
}

// m_IsFighting covers the time from the start of one attack until a hit report or the end of the
// damage motion releases it.
bool Boss::CanAttack() const { return !m_IsFighting && m_IsFightReady && IsTargetFightReady(); }

int Boss::StateInit() { return ToInt(ActionState::IdleInit); }

int Boss::StateIdleInit() {
    PlayMotion(m_InitMotion);
    return ToInt(ActionState::Idle);
}

// Left only through ChangeState, for example when a fight starts.
int Boss::StateIdle() { return ToInt(ActionState::Idle); }

int Boss::StateAttackInit() {
    if (!CanAttack()) return ToInt(ActionState::AttackInit);
    m_IsFighting = true;
    if (m_AnimController)
        m_AnimController->Play(ToInt(m_AttackMotion), {}, true, false, 0.0f, false, false, m_FireballAttackRate,
                               m_InsetActionDataList);
    return ToInt(ActionState::Attack);
}

int Boss::StateAttack() {
    if (!CanAttack()) return ToInt(ActionState::Attack);
    // With two throws asked for, a count of 1 leads back to AttackInit and a count of 2 to the
    // closing pose.
    if (m_FightStagingAttackCount < m_NumOfFightStagingAttack) return ToInt(ActionState::AttackInit);
    return ToInt(m_IsFightStagingWin ? ActionState::WinInit : ActionState::LoseInit);
}

int Boss::StateLoseInit() {
    // Passing no callback also clears the one stored for the damage motion, which would otherwise
    // put the boss back into its standing motion.
    PlayMotion(m_DeathMotion);
    return ToInt(ActionState::Lose);
}

int Boss::StateLose() { return ToInt(ActionState::Lose); }

int Boss::StateWinInit() {
    PlayMotion(m_WinMotion);
    // Moving on at once means the pose is requested a single time; Win then returns itself.
    return ToInt(ActionState::Win);
}

int Boss::StateWin() { return ToInt(ActionState::Win); }
