/*
 * Looks for a redirect on the touched object itself, not its parents; an empty redirect gives
 * null.
 */
#include "src/combat/HitTarget.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(HitTarget, m_Target)

eng::Transform* HitTarget::Resolve(eng::Transform* other) {
    if (!other) return nullptr;
    if (HitTarget* redirect = other->gameObject()->GetComponent<HitTarget>()) return redirect->Target();
    return other;
}
