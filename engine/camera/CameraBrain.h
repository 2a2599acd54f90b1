#pragma once
// eng::CameraBrain: sits on the real camera's object and places it, after every LateUpdate, where the
// active virtual camera of highest priority says (see VirtualCamera). When that camera changes, the
// brain blends from what it showed to the new camera with its default blend as it stands at that
// moment; a cut (style Cut or time 0), and the first camera the brain ever takes, switch at once and
// raise CameraCutEvent. The lens goes to the Camera component on the same object, when there is one.
//
//   brain->SetDefaultBlend({CameraBlendDefinition::Style::EaseOut, 1.5f});   // used by the next change
//   closeUp->SetPriority(20);                                                // the change happens after
//   LateUpdate
#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>

namespace eng {

class Camera;
class CameraRig;
class VirtualCamera;

class CameraBrain : public Component {
    MR_TYPE(CameraBrain, Component)

    // What a running blend is doing.
    struct BlendInfo {
        VirtualCamera* from = nullptr;  // null when blending from a frozen view (an interrupted blend)
        VirtualCamera* to = nullptr;
        float duration = 0.0f;     // seconds
        float timeInBlend = 0.0f;  // seconds since the blend began
        float weight = 0.0f;       // share of the incoming camera, 0..1
    };

    CameraBrain();
    ~CameraBrain() override;
    // Engine steps: the brain is updated by the rig while enabled.
    void OnEnable() override;
    void OnDisable() override;

    // The blend the next change of camera uses.
    const CameraBlendDefinition& defaultBlend() const { return m_DefaultBlend; }
    void SetDefaultBlend(const CameraBlendDefinition& blend) { m_DefaultBlend = blend; }
    // Whether blends run on real (unscaled) time.
    bool ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void SetIgnoreTimeScale(bool ignore) { m_IgnoreTimeScale = ignore; }

    // The camera the brain follows now (the destination while blending), or null.
    VirtualCamera* ActiveVirtualCamera() const { return m_Active.get(); }
    bool IsBlending() const { return m_Blend.active; }
    // The running blend (all zero when none).
    BlendInfo ActiveBlend() const;
    // Whether a virtual camera feeds the output (the active one, or the one blended from).
    bool IsLive(const VirtualCamera* vcam) const;
    // The state the real camera was placed at last.
    const CameraState& CurrentCameraState() const { return m_State; }
    // The real camera: the Camera component on the brain's object (null when there is none).
    Camera* OutputCamera() const;

    // Raised after a change of camera that did not blend (the first camera included).
    Event<void(CameraBrain*)> CameraCutEvent;
    // Raised after every change of camera: (incoming, outgoing; either may be null).
    Event<void(VirtualCamera*, VirtualCamera*)> CameraActivatedEvent;

    // Picks the camera, updates the live cameras and places the real camera (the CameraRig calls this
    // once per frame after LateUpdate).
    void ManualUpdate(float deltaTime);

private:
    friend class CameraRig;
    struct Blend {
        bool active = false;
        Ref<VirtualCamera> from;
        CameraState fromState;
        CameraBlendDefinition definition;
        float elapsed = 0.0f;
    };
    void UpdateLive(VirtualCamera* vcam, float deltaTime, int64_t frame);
    void ApplyToCamera();

    CameraBlendDefinition m_DefaultBlend;
    bool m_IgnoreTimeScale = false;

    Ref<VirtualCamera> m_Active;
    Blend m_Blend;
    CameraState m_State;
    bool m_HasState = false;
    int32_t m_RigSlot = -1;
};

}  // namespace eng
