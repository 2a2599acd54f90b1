/*
 * Relays contacts from the hit area between Awake and OnDestroy. OnHit drops those from objects
 * without an IGoalTarget and raises OnGoalBeginEvent for the rest. The goal starts inactive, so
 * contacts count only after SetActive(true).
 */
#include "src/stage/Goal.h"

#include "engine/serialize/Reflect.h"
#include "src/combat/HitArea.h"
#include "src/stage/IGoalTarget.h"

MR_DEFINE_TYPE(Goal, m_EditorWidth, m_WidthOffset, m_ModelRoot, m_GoalPoint, m_BossPoint, m_HitArea)

void Goal::Awake() {
    if (m_HitArea) m_HitArea->OnHitEvent.Add(this, &Goal::OnHit);
}

void Goal::OnDestroy() {
    if (m_HitArea) m_HitArea->OnHitEvent.Remove(this, &Goal::OnHit);
}

void Goal::SetActive(bool isActive) {
    m_IsActive = isActive;
    if (m_HitArea) m_HitArea->SetActive(isActive);
}

void Goal::SetWidth(float width) {
    if (!m_ModelRoot) return;
    const eng::Vector3 s = m_ModelRoot->localScale();
    // An offset of 1 and a width of 4 scale x and z to 5.
    m_ModelRoot->SetLocalScale(eng::Vector3(m_WidthOffset + width, s.y, m_WidthOffset + width));
}

void Goal::OnHit(eng::Transform* hitTarget, eng::Vector3) {
    if (!m_IsActive || !hitTarget) return;
    if (!hitTarget->gameObject()->GetComponent<IGoalTarget>()) return;
    OnGoalBeginEvent.Invoke();
}
