#pragma once
// HitArea: tells its owner about the first collider that touches it, whether by collision or by trigger
// overlap, and keeps that collider as held until it moves away. Panels, gates, the goal and fireballs each
// have one.
//
// The area is told about persisting contacts on every physics step but reports a held collider only once:
// it remembers the collider's transform (VirtualTarget) and ignores it until its contact ends. Without
// interruption, nothing else is reported while one is held; with it, every other touching collider
// takes over and is reported. A held collider that is switched off, deactivated or destroyed ends its
// contact without a physics exit: the area raises OnExitEvent for it itself, once (at the next physics
// step, or before it reports the next touching collider), and lets it go.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Collider;
struct Collision;
}  // namespace eng

class HitArea : public eng::Component {
    MR_TYPE(HitArea, eng::Component)

    // Which kind of contact is reported.
    enum class HitMode : int { Collision = 0, Trigger = 1 };

    // The reported target of the held contact (a HitTarget's redirect or the collider's transform).
    eng::Transform* Target() const { return m_Target.get(); }
    // The transform of the collider actually held.
    eng::Transform* VirtualTarget() const { return m_VirtualTarget.get(); }
    // Whether reporting is switched on.
    bool IsActive() const { return m_IsActive; }

    // A new contact: the target and the hit point (the last contact point of a collision, zero without
    // contact points; for a trigger, the point of the other collider's bounds closest to this area's
    // bounds centre).
    eng::Event<void(eng::Transform* target, eng::Vector3 hitPoint)> OnHitEvent;
    // The held contact ended; raised with the target before the area forgets it.
    eng::Event<void(eng::Transform* target)> OnExitEvent;

    // Switches reporting and the collider on or off; either way the held contact is forgotten.
    void SetActive(bool isActive);
    // Sets the mode (the collider becomes a trigger exactly in Trigger mode) and the interruption flag;
    // forgets the held contact.
    void SetHitMode(HitMode hitMode, bool isEnableInterrupt);
    // The same after replacing the collider.
    void SetHitMode(HitMode hitMode, bool isEnableInterrupt, eng::Collider* collider);
    // Size of the box collider on the collider's object, or zero without one.
    eng::Vector3 GetSizeByBox() const;
    // Sets that size when there is such a box collider.
    void SetSizeByBox(const eng::Vector3& size);

    eng::Collider* collider() const { return m_Collider.get(); }
    HitMode hitMode() const { return m_HitMode; }
    bool isEnableInterrupt() const { return m_IsEnableInterrupt; }

    // Lets go of a held collider that was switched off, put away or destroyed, raising the exit.
    void FixedUpdate() override;
    void OnTriggerStay(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;

private:
    void ContactStay(HitMode kind, eng::Collider* other, const eng::Collision* collision);
    void ContactExit(HitMode kind, eng::Collider* other);
    void ClearTargets();
    void ForgetVanishedTarget();

    eng::Ref<eng::Collider> m_Collider;
    HitMode m_HitMode = HitMode::Collision;
    bool m_IsEnableInterrupt = false;

    eng::Ref<eng::Transform> m_Target;
    eng::Ref<eng::Transform> m_VirtualTarget;
    eng::Ref<eng::Collider> m_HeldCollider;
    bool m_IsActive = false;
};
