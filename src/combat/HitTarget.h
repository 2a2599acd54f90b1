#pragma once
// HitTarget: placed next to a collider, it makes hit and search areas report another transform (usually
// the object that matters, e.g. the unit root above a child collider) instead of the collider's own.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Collider;
}

class HitTarget : public eng::Component {
    MR_TYPE(HitTarget, eng::Component)

    // The transform reported for contacts with this object's colliders (may be empty).
    eng::Transform* Target() const { return m_Target.get(); }
    void SetTarget(eng::Transform* target) { m_Target = target; }

    // The transform an area reports for a contact with `other`: the redirect of a HitTarget on other's
    // object when there is one, otherwise other itself.
    static eng::Transform* Resolve(eng::Transform* other);
    // Whether a collider an area holds is gone without a physics exit: switched off, deactivated or
    // destroyed (false for one never held).
    static bool IsGone(const eng::Ref<eng::Collider>& held);

private:
    eng::Ref<eng::Transform> m_Target;
};
