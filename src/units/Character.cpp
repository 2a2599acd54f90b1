/*
 * Keeps one model's hit points, motions and visibility. Awake prepares hit points, radius and
 * painting, while Init builds the motion controller, without which Update and ChangeAnimationState
 * do nothing. A model starts inactive, so motions and hits are ignored until SetActive(true).
 */
#include "src/units/Character.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/core/GameObject.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/MaterialParametersChanger.h"

#include <utility>

MR_DEFINE_TYPE(Character, m_Animator, m_Renderer, m_CapsuleCollider, m_RadiusOffset, m_InitHp,
               m_IsEnableFireballAttack, m_FireballInstancePoint, m_FireballType, m_FireballScale,
               m_MotionStateNameList)

Character::Character() = default;
// Defined here because destroying the unique_ptr to MaterialParametersChanger needs its full type,
// which the header only declares.
Character::~Character() = default;

void Character::Awake() {
    m_Hp.SetValue(m_InitHp);
    m_Hp.IdoClamp(0, m_InitHp);

    // A capsule of 0.5 with offset 0.2 gives 0.7; without a collider the offset alone is the
    // radius.
    m_Radius = m_CapsuleCollider ? m_CapsuleCollider->radius() + m_RadiusOffset : m_RadiusOffset;

    m_MaterialChanger =
        std::make_unique<Mat::MaterialParametersChanger>(m_Renderer.get(), Mat::MaterialParametersChanger::UseMode::Block);

    // A crowd holds hundreds of these models: each is culled and drawn as one record.
    if (!GetComponent<eng::ModelRenderer>()) gameObject()->AddComponent<eng::ModelRenderer>();
}

void Character::OnDestroy() {
    if (m_MaterialChanger) m_MaterialChanger->Destroy();
}

void Character::Init() {
    std::vector<std::pair<int, std::string>> names;
    names.reserve(m_MotionStateNameList.size() + 1);
    // The empty entry shifts the list by one: names {A, B} become motions 1 and 2.
    names.emplace_back(0, std::string());
    for (size_t i = 0; i < m_MotionStateNameList.size(); ++i)
        names.emplace_back(static_cast<int>(i) + 1, m_MotionStateNameList[i]);
    m_AnimController = std::make_unique<AnimController<int>>(m_Animator.get(), 0, std::move(names), 0, true);
}

void Character::Update() {
    if (!m_AnimController) return;
    m_AnimController->Update();
    m_CurrentAnimationState = m_AnimController->CurrentState();
}

void Character::ChangeAnimationState(int state, std::function<void()> endCallback,
                                     InsetActionDataList insetActionDataList) {
    // A request dropped here never calls its endCallback.
    if (!m_IsActive || !m_AnimController) return;
    m_AnimController->Play(state, std::move(endCallback), false, false, 0.0f, false, false, 1.0f,
                           std::move(insetActionDataList));
}

void Character::ResetHp() { m_Hp.SetValue(m_InitHp); }

void Character::SetActive(bool isActive) {
    m_IsActive = isActive;
    gameObject()->SetActive(isActive);
}

void Character::DamageFromFireball(IFireballTarget* from) {
    if (!m_IsActive || !from) return;
    // Attack power is added with its sign: a source with -1 takes 3 hit points to 2.
    m_Hp.AddValue(from->AttackPower());
    // Death is raised before the hit, and the hit event follows even if a death listener hides the
    // model.
    if (m_Hp.Value() <= m_Hp.Min()) OnDeathEvent.Invoke(this);
    OnHitFireballEvent.Invoke(this);
}

void Character::HitFromFireball(IFireballTarget* /*to*/) {}
