#include "src/combat/SearchArea.h"

#include "engine/physics/SphereCollider.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/HitTarget.h"

MR_DEFINE_TYPE(SearchArea, m_SphereCollider, m_Radius, m_Angle, m_AngleOffset, m_IsEnableInterrupt)

void SearchArea::SetActive(bool isActive) {
    m_IsActive = isActive;
    if (m_SphereCollider) m_SphereCollider->SetEnabled(isActive);
    ClearTargets();
}

void SearchArea::OnTriggerStay(eng::Collider* other) {
    if (!m_IsActive || !other) return;
    ForgetVanishedTarget();
    if (!m_IsEnableInterrupt && (m_Target || m_VirtualTarget)) return;
    eng::Transform* otherTransform = other->transform();
    if (m_VirtualTarget.get() == otherTransform) return;
    // Held from here on, whether or not it is inside the cone.
    m_VirtualTarget = otherTransform;
    m_HeldCollider = other;
    const eng::Transform* self = transform();
    const float angle = eng::Vec::Angle(self->forward(), otherTransform->position() - self->position());
    if (angle > m_Angle + m_AngleOffset) return;
    m_Target = HitTarget::Resolve(otherTransform);
    if (OnHitEvent.empty()) return;
    const eng::Vector3 center = m_SphereCollider ? m_SphereCollider->bounds().center : self->position();
    OnHitEvent.Invoke(m_Target.get(), other->ClosestPointOnBounds(center));
}

void SearchArea::OnTriggerExit(eng::Collider* other) {
    if (!m_IsActive || !other) return;
    if (!m_VirtualTarget || m_VirtualTarget.get() != other->transform()) return;
    OnExitEvent.Invoke(m_Target.get());
    ClearTargets();
}

void SearchArea::ClearTargets() {
    m_Target = nullptr;
    m_VirtualTarget = nullptr;
    m_HeldCollider = nullptr;
}

void SearchArea::FixedUpdate() {
    if (m_HeldCollider.WasAssigned()) ForgetVanishedTarget();
}

void SearchArea::ForgetVanishedTarget() {
    // The physics ends the contacts of a collider that is switched off, put away or destroyed without an
    // exit message; the area raises the exit itself, once, so whoever follows the target lets it go.
    if (!HitTarget::IsGone(m_HeldCollider)) return;
    eng::Transform* target = m_Target.get();
    ClearTargets();
    if (m_IsActive) OnExitEvent.Invoke(target);
}
