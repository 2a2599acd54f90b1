/*
 * Turns the physics engine's repeated contact messages into single hit and exit events. Trigger
 * and collision callbacks both funnel into ContactStay and ContactExit, which drop the kind that
 * does not match the current mode. The held contact lives in three references that are set and
 * cleared together. Reporting starts switched off, so SetActive(true) must come first.
 */
#include "src/combat/HitArea.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/HitTarget.h"

MR_DEFINE_TYPE(HitArea, m_Collider, m_HitMode, m_IsEnableInterrupt)

void HitArea::SetActive(bool isActive) {
    m_IsActive = isActive;
    if (m_Collider) m_Collider->SetEnabled(isActive);
    // Forgetting raises no OnExitEvent, and a collider still touching after a switch-on is
    // reported as a new hit.
    ClearTargets();
}

void HitArea::SetHitMode(HitMode hitMode, bool isEnableInterrupt) {
    m_HitMode = hitMode;
    m_IsEnableInterrupt = isEnableInterrupt;
    if (m_Collider) m_Collider->SetIsTrigger(hitMode == HitMode::Trigger);
    ClearTargets();
}

void HitArea::SetHitMode(HitMode hitMode, bool isEnableInterrupt, eng::Collider* collider) {
    // Replaced first, so that the trigger flag is applied to the new collider.
    m_Collider = collider;
    SetHitMode(hitMode, isEnableInterrupt);
}

eng::Vector3 HitArea::GetSizeByBox() const {
    if (!m_Collider) return eng::Vector3(0.0f);
    auto* box = m_Collider->GetComponent<eng::BoxCollider>();
    return box ? box->size() : eng::Vector3(0.0f);
}

void HitArea::SetSizeByBox(const eng::Vector3& size) {
    if (!m_Collider) return;
    if (auto* box = m_Collider->GetComponent<eng::BoxCollider>()) box->SetSize(size);
}

void HitArea::OnTriggerStay(eng::Collider* other) {
    ContactStay(HitMode::Trigger, other, nullptr);
}

void HitArea::OnTriggerExit(eng::Collider* other) {
    ContactExit(HitMode::Trigger, other);
}

void HitArea::OnCollisionStay(const eng::Collision& collision) {
    ContactStay(HitMode::Collision, collision.collider, &collision);
}

void HitArea::OnCollisionExit(const eng::Collision& collision) {
    ContactExit(HitMode::Collision, collision.collider);
}

void HitArea::ContactStay(HitMode kind, eng::Collider* other, const eng::Collision* collision) {
    if (kind != m_HitMode || !m_IsActive || !other) return;
    ForgetVanishedTarget();
    if (!m_IsEnableInterrupt && (m_Target || m_VirtualTarget)) return;
    eng::Transform* otherTransform = other->transform();
    // Only the latest collider is remembered. With interruption on and A and B both touching, B's
    // message replaces A, and A's next one counts as a new hit.
    if (m_VirtualTarget.get() == otherTransform) return;
    // The held state is complete before the event goes out, because handlers read it
    // (Fireball::OnHit asks for VirtualTarget) and may switch this area off during the call.
    m_VirtualTarget = otherTransform;
    m_HeldCollider = other;
    m_Target = HitTarget::Resolve(otherTransform);
    // The contact stays held even without listeners, so one added later is not told about it.
    if (OnHitEvent.empty()) return;
    eng::Vector3 hitPoint(0.0f);
    if (kind == HitMode::Collision) {
        if (collision && collision->contactCount > 0)
            hitPoint = collision->GetContact(collision->contactCount - 1).point;
    } else {
        const eng::Vector3 center = m_Collider ? m_Collider->bounds().center : transform()->position();
        hitPoint = other->ClosestPointOnBounds(center);
    }
    OnHitEvent.Invoke(m_Target.get(), hitPoint);
}

void HitArea::ContactExit(HitMode kind, eng::Collider* other) {
    if (kind != m_HitMode || !m_IsActive || !other) return;
    // A collider that another has taken over from leaves silently; only the held one raises the
    // exit.
    if (!m_VirtualTarget || m_VirtualTarget.get() != other->transform()) return;
    OnExitEvent.Invoke(m_Target.get());
    ClearTargets();
}

void HitArea::ClearTargets() {
    m_Target = nullptr;
    m_VirtualTarget = nullptr;
    m_HeldCollider = nullptr;
}

void HitArea::FixedUpdate() {
    if (m_HeldCollider.WasAssigned()) ForgetVanishedTarget();
}

void HitArea::ForgetVanishedTarget() {
    // The physics ends the contacts of a collider that is switched off, put away or destroyed without an
    // exit message; the area raises the exit itself, once, so whoever follows the target lets it go.
    if (!HitTarget::IsGone(m_HeldCollider)) return;
    eng::Transform* target = m_Target.get();
    // Cleared before the event so that the exit cannot be raised twice. The target was fetched
    // beforehand and may be null if it was destroyed, so handlers must accept that.
    ClearTargets();
    if (m_IsActive) OnExitEvent.Invoke(target);
}
