/*
 * Decides which transform a contact reports, and when a held collider no longer counts.
 */
#include "src/combat/HitTarget.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(HitTarget, m_Target)

eng::Transform* HitTarget::Resolve(eng::Transform* other) {
    if (!other) return nullptr;
    // Redirects are followed one step only, and an empty redirect target yields null rather than
    // falling back to other.
    if (HitTarget* redirect = other->gameObject()->GetComponent<HitTarget>()) return redirect->Target();
    return other;
}

bool HitTarget::IsGone(const eng::Ref<eng::Collider>& held) {
    if (!held.WasAssigned()) return false;
    const eng::Collider* collider = held.get();
    return !collider || !collider->enabled() || !collider->gameObject()->activeInHierarchy();
}
