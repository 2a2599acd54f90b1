#pragma once
// eng::VirtualCamera: a camera position the real camera can take. The CameraBrain on the real camera
// follows the active virtual camera of highest priority (ties: the one activated most recently);
// virtual cameras on inactive objects or disabled are ignored.
//
// Each frame a live camera (the brain's active one, and the one it blends from) runs its pipeline:
//   Body     keeps the follow offset from the follow target, damped per axis (seconds to cover 99% of a
//            target's move; 0: rigid). The offset is in world space or turns with the target.
//   Aim      turns towards the look-at target (plus the tracked-object offset), damped likewise.
//   Noise    the BasicMultiChannelPerlin component on the same object, when there is one.
//   Finalize extension components (VirtualCameraExtension) add their corrections.
// Extensions are called after every stage. Without a follow target the camera stays where its object
// is; without a look-at target it keeps its object's rotation. The camera's object is moved to the raw
// pose (before noise and corrections).
#include "engine/camera/CameraStage.h"
#include "engine/camera/CameraState.h"
#include "engine/camera/LensSettings.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace eng {

class BasicMultiChannelPerlin;
class CameraBrain;
class CameraRig;
class VirtualCameraExtension;

class VirtualCamera : public Component {
    MR_TYPE(VirtualCamera, Component)

    // How the follow offset is oriented.
    enum class BindingMode {
        WorldSpace = 0,               // fixed world axes
        LockToTarget = 1,             // turns with the follow target
        LockToTargetWithWorldUp = 2,  // turns with the target's heading only (stays level)
    };

    VirtualCamera();
    ~VirtualCamera() override;
    // Engine steps: enabling counts as an activation (the latest wins ties of priority).
    void OnEnable() override;
    void OnDisable() override;

    // Higher wins the brain's attention.
    int priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    // What the body follows (null: the camera stays where its object is).
    Transform* follow() const { return m_Follow.get(); }
    void SetFollow(Transform* target) { m_Follow = target; }
    // What the aim looks at (null: the camera keeps its object's rotation).
    Transform* lookAt() const { return m_LookAt.get(); }
    void SetLookAt(Transform* target) { m_LookAt = target; }
    const LensSettings& lens() const { return m_Lens; }
    void SetLens(const LensSettings& lens) { m_Lens = lens; }

    // ---- Body ----
    const Vector3& followOffset() const { return m_FollowOffset; }
    void SetFollowOffset(const Vector3& offset) { m_FollowOffset = offset; }
    BindingMode bindingMode() const { return m_BindingMode; }
    void SetBindingMode(BindingMode mode) { m_BindingMode = mode; }
    // Damping time per axis of the binding space, seconds.
    const Vector3& damping() const { return m_Damping; }
    void SetDamping(const Vector3& damping) { m_Damping = damping; }

    // ---- Aim ----
    // Added to the look-at target's position (world space).
    const Vector3& trackedObjectOffset() const { return m_TrackedObjectOffset; }
    void SetTrackedObjectOffset(const Vector3& offset) { m_TrackedObjectOffset = offset; }
    float aimDamping() const { return m_AimDamping; }
    void SetAimDamping(float seconds) { m_AimDamping = seconds; }

    // ---- Noise ----
    // The noise stage on this camera's object, or null.
    BasicMultiChannelPerlin* GetNoise() const;
    // The noise stage, added when there is none.
    BasicMultiChannelPerlin* AddNoise();

    // ---- Output ----
    // The state of the last update.
    const CameraState& State() const { return m_State; }
    // Runs the pipeline. deltaTime < 0 (or the first update after InvalidateState): no damping.
    void UpdateCameraState(float deltaTime);
    // Forgets the damping history: the next update snaps to its targets.
    void InvalidateState() { m_PreviousValid = false; }
    // Order of the last activation (larger: more recent).
    uint64_t activationOrder() const { return m_ActivationOrder; }

private:
    friend class CameraBrain;
    friend class CameraRig;
    void RunExtensions(CameraStage stage, CameraState& state, float deltaTime);
    Quaternion BindingRotation(const Transform& target) const;

    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    LensSettings m_Lens;
    Vector3 m_FollowOffset{0.0f, 0.0f, -10.0f};
    BindingMode m_BindingMode = BindingMode::WorldSpace;
    Vector3 m_Damping{1.0f, 1.0f, 1.0f};
    Vector3 m_TrackedObjectOffset{0.0f};
    float m_AimDamping = 0.5f;

    CameraState m_State;
    Vector3 m_DampedTarget{0.0f};
    Quaternion m_PreviousAim{1, 0, 0, 0};
    bool m_PreviousValid = false;
    int64_t m_LastUpdateFrame = -1;
    uint64_t m_ActivationOrder = 0;
    int32_t m_RigSlot = -1;
    std::vector<VirtualCameraExtension*> m_Extensions;  // scratch, reused every update
};

}  // namespace eng
