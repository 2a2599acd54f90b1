/*
 * Drives an enemy that chases and shoots at whatever its search area reports. A hit stores the
 * target and starts the attack motion; FixedUpdate then steers towards that target, while the
 * motion's timed action throws a fireball and its end callback starts the next swing. The exit
 * event clears the target and returns to the initial motion, which ends the loop. Awake wires all
 * this up and leaves the enemy inactive, so SetActive(true) has to follow before it moves or takes
 * damage.
 */
#include "src/combat/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/EnemyParam.h"
#include "src/combat/Fireball.h"
#include "src/combat/IEnemyAttackTarget.h"
#include "src/combat/SearchArea.h"

MR_DEFINE_TYPE(Enemy, m_Param, m_Animator, m_Rigid, m_SearchArea, m_InitHp, m_InitMotion, m_AttackMotion,
               m_DeathMotion, m_FireballInstancePoint, m_FireballType)

namespace {
int ToInt(Enemy::MotionType motion) { return static_cast<int>(motion); }
}  // namespace

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

void Enemy::Awake() {
    StageObjectBase::Awake();

    m_InsetActionDataList = std::make_shared<std::vector<InsetActionData>>();
    // The throw time is worked out once, here: an attack rate of 1.5 gives 0.4 × 1.5 = 0.6.
    // PlayAttack reads the rate afresh for each swing, so changing it later moves the playback
    // speed but not this value.
    m_InsetActionDataList->emplace_back([this] { FireballAttack(); }, FIREBALL_INVOKE_TIME_RATE * AttackRate());
    m_AttackAgainCallback = [this] { PlayAttack(); };

    m_Hp.InitValue(m_InitHp);
    m_Hp.IdoClamp(0, m_InitHp, false);

    if (SearchArea* area = m_SearchArea.get()) {
        area->OnHitEvent.Add(this, &Enemy::OnHit);
        area->OnExitEvent.Add(this, &Enemy::OnExit);
        // Remembered separately so that OnDestroy unsubscribes from this very area, even if
        // m_SearchArea has come to refer to another.
        m_SubscribedSearchArea = area;
    }

    m_AnimController.emplace(m_Animator.get(), ToInt(MotionType::None),
                             std::vector<std::pair<int, std::string>>{{ToInt(MotionType::None), ""},
                                                                      {ToInt(MotionType::Idle), "Idle"},
                                                                      {ToInt(MotionType::Attack), "Attack"},
                                                                      {ToInt(MotionType::Death), "Death"}},
                             0, true);
    // Has to come after the controller is created, because SetActive skips the initial motion
    // without one.
    SetActive(false);
}

void Enemy::OnDestroy() {
    if (SearchArea* area = m_SubscribedSearchArea.get()) {
        area->OnHitEvent.Remove(this, &Enemy::OnHit);
        area->OnExitEvent.Remove(this, &Enemy::OnExit);
    }
    m_SubscribedSearchArea = nullptr;
}

void Enemy::Init(StageManager* /*stage*/) {}

void Enemy::SetActive(bool isActive) {
    m_IsActive = isActive;
    // Played for both values of isActive, so switching off also replaces a running attack motion.
    if (m_AnimController) m_AnimController->Play(ToInt(m_InitMotion), {}, true, true);
    if (SearchArea* area = m_SearchArea.get()) area->SetActive(isActive);
    if (eng::Rigidbody* rigid = m_Rigid.get()) rigid->SetIsKinematic(!isActive);
}

void Enemy::Update() {
    if (m_AnimController) m_AnimController->Update();
}

void Enemy::FixedUpdate() {
    if (!m_IsActive) return;
    eng::Transform* target = m_LookTarget.get();
    eng::Rigidbody* rigid = m_Rigid.get();
    if (!target || !rigid || !m_Param) return;

    const eng::Vector3 v = target->position() - transform()->position();
    const eng::Vector3 dir = eng::Vec::Normalized(v);
    // The force shrinks as the velocity nears the wanted one. With speed 2 and sensitivity 5, a
    // resting body is pushed with 5 × 2 = 10, and one already moving at 2 towards the target with
    // 0.
    rigid->AddForce(m_Param->m_MoveSensitivity * (dir * m_Param->m_MoveSpeed - rigid->velocity()),
                    eng::ForceMode::Force);
    // Straight above or below the enemy there is no direction to face: it keeps its heading.
    const eng::Vector3 flat(v.x, 0.0f, v.z);
    if (eng::Vec::SqrMagnitude(flat) > eng::Mathf::Epsilon)
        rigid->SetRotation(eng::Quat::LookRotation(flat, eng::Vec::up));
}

void Enemy::OnHit(eng::Transform* hitTarget, eng::Vector3 /*hitPoint*/) {
    if (!hitTarget || !hitTarget->gameObject()->GetComponent<IEnemyAttackTarget>()) return;
    m_LookTarget = hitTarget;
    PlayAttack();
}

void Enemy::OnExit(eng::Transform* exitTarget) {
    // A target destroyed while held leaves as an empty one; it still ends the chase it started.
    if (exitTarget ? !exitTarget->gameObject()->GetComponent<IEnemyAttackTarget>() : !m_LookTarget.WasAssigned())
        return;
    m_LookTarget = nullptr;
    // Replacing the attack motion is what stops it from repeating.
    if (m_AnimController) m_AnimController->Play(ToInt(m_InitMotion));
}

// Plays the attack motion (unless it is already current or requested); its end plays it again, so the
// attack repeats until another motion replaces it.
void Enemy::PlayAttack() {
    if (!m_AnimController) return;
    m_AnimController->Play(ToInt(m_AttackMotion), m_AttackAgainCallback, false, false, 0.0f, false, false,
                           AttackRate(), m_InsetActionDataList);
}

void Enemy::FireballAttack() {
    FireballGenerator* generator = FireballGenerator::Instance();
    if (!generator) return;
    eng::Transform* point = m_FireballInstancePoint.get();
    const eng::Vector3 start = point ? point->position() : transform()->position();
    Fireball* fireball = nullptr;
    // A refused request only costs this shot; the swing carries on and the next one asks again.
    if (!generator->TryGetFireball(m_FireballType, this, start, fireball)) return;
    const float scale = m_Param ? m_Param->m_FireballScale : 1.0f;
    const float speed = m_Param ? m_Param->m_FireballSpeed : 0.0f;
    // Without m_Param, speed and life time are both 0, so the fireball stays put and returns to
    // its pool on its first moving Update.
    const float lifeTime = m_Param ? m_Param->m_FireballLifeTime : 0.0f;
    fireball->SetScale(scale);
    // The shot follows the enemy's heading at this moment, not the target's position, and later
    // turns do not bend it.
    fireball->StartMove(transform()->forward(), speed, lifeTime);
}

void Enemy::DamageFromFireball(IFireballTarget* from) {
    if (!m_IsActive || !from) return;
    // The power is added, not subtracted, so a hit only hurts if AttackPower is negative.
    m_Hp.AddValue(from->AttackPower());
    if (m_Hp.Value() <= m_Hp.Min()) {
        SetActive(false);
        gameObject()->SetActive(false);
    }
}

void Enemy::HitFromFireball(IFireballTarget* /*to*/) {}

Enemy::MotionType Enemy::CurrentMotion() const {
    return m_AnimController ? static_cast<MotionType>(m_AnimController->CurrentState()) : MotionType::None;
}

float Enemy::AttackRate() const { return m_Param ? m_Param->m_FireballAttackRate : 1.0f; }
