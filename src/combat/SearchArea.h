#pragma once
// SearchArea: a sphere trigger that only counts what is inside a cone ahead of it; enemies use it to find
// player units. As with HitArea, one collider is held and reported once. A held collider first seen outside
// the cone stays unreported even if it moves into the cone later, and when it leaves OnExitEvent is raised
// with a null target. Destroying or deactivating the held object releases the area.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Collider;
class SphereCollider;
}  // namespace eng

class SearchArea : public eng::Component {
    MR_TYPE(SearchArea, eng::Component)

    // The reported target of the held collider; empty while it is outside the cone.
    eng::Transform* Target() const { return m_Target.get(); }
    // The transform of the collider actually held.
    eng::Transform* VirtualTarget() const { return m_VirtualTarget.get(); }
    // Whether reporting is switched on.
    bool IsActive() const { return m_IsActive; }

    // A collider was noticed in the cone: the target and the point of its bounds closest to the sphere's
    // centre.
    eng::Event<void(eng::Transform* target, eng::Vector3 hitPoint)> OnHitEvent;
    // The held collider left the sphere; raised with the target (possibly empty) before it is forgotten.
    eng::Event<void(eng::Transform* target)> OnExitEvent;

    // Switches reporting and the sphere collider on or off; either way the held collider is forgotten.
    void SetActive(bool isActive);

    eng::SphereCollider* sphereCollider() const { return m_SphereCollider.get(); }
    // Half-angle of the view cone in degrees, before the offset.
    float angle() const { return m_Angle; }
    float angleOffset() const { return m_AngleOffset; }

    void OnTriggerStay(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

private:
    void ClearTargets();
    void ForgetVanishedTarget();

    eng::Ref<eng::SphereCollider> m_SphereCollider;
    float m_Radius = 0;  // the designed search radius; play reads the collider's radius
    float m_Angle = 0;
    float m_AngleOffset = 0;
    bool m_IsEnableInterrupt = false;

    eng::Ref<eng::Transform> m_Target;
    eng::Ref<eng::Transform> m_VirtualTarget;
    bool m_IsActive = false;
};
