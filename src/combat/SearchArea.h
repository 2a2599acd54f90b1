#pragma once
// SearchArea: a sphere trigger that notices what enters a view cone in front of it (enemies use it to
// spot player units). Like HitArea it holds one collider at a time and reports it once; a collider held
// outside the cone is never reported, even if it later walks into the cone, and its leaving raises
// OnExitEvent with an empty target. A held collider that is switched off, deactivated or destroyed
// raises OnExitEvent once (the area notices it at the next physics step) and no longer holds the area.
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

    // Lets go of a held collider that was switched off, put away or destroyed, raising the exit.
    void FixedUpdate() override;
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
    eng::Ref<eng::Collider> m_HeldCollider;
    bool m_IsActive = false;
};
