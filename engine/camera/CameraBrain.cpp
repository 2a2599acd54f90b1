/*
 * Follows the rig's top virtual camera and puts its view on the real camera. ManualUpdate detects
 * a change of camera, starts a blend or cuts, updates the live cameras, mixes their states into
 * m_State and applies it. Events are raised last, when the new camera and view are in place.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(CameraBrain, m_DefaultBlend, m_IgnoreTimeScale)

CameraBrain::CameraBrain() = default;

// The rig keeps plain pointers, so a brain still listed must take itself out before it goes.
CameraBrain::~CameraBrain() {
    if (m_RigSlot >= 0)
        if (CameraRig* rig = CameraRig::Current()) rig->Remove(this);
}

void CameraBrain::OnEnable() {
    if (CameraRig* rig = CameraRig::Current()) rig->Add(this);
}

void CameraBrain::OnDisable() {
    if (CameraRig* rig = CameraRig::Current()) rig->Remove(this);
}

Camera* CameraBrain::OutputCamera() const {
    return GetComponent<Camera>();
}

CameraBrain::BlendInfo CameraBrain::ActiveBlend() const {
    BlendInfo info;
    if (!m_Blend.active) return info;
    info.from = m_Blend.from.get();
    info.to = m_Active.get();
    info.duration = m_Blend.definition.m_Time;
    info.timeInBlend = m_Blend.elapsed;
    // The division is sound because a blend starts only when IsCut() is false, which means its
    // time is above 0.
    info.weight = m_Blend.definition.Evaluate(m_Blend.elapsed / m_Blend.definition.m_Time);
    return info;
}

bool CameraBrain::IsLive(const VirtualCamera* vcam) const {
    if (!vcam) return false;
    return m_Active.get() == vcam || (m_Blend.active && m_Blend.from.get() == vcam);
}

void CameraBrain::UpdateLive(VirtualCamera* vcam, float deltaTime, int64_t frame) {
    // Several brains may share a camera: it runs its pipeline once per frame.
    if (vcam->m_LastUpdateFrame == frame) return;
    vcam->m_LastUpdateFrame = frame;
    vcam->UpdateCameraState(deltaTime);
}

void CameraBrain::ManualUpdate(float deltaTime) {
    CameraRig* rig = CameraRig::Current();
    VirtualCamera* top = rig ? rig->TopCamera() : nullptr;
    VirtualCamera* previous = m_Active.get();
    const int64_t frame = World::Get().frameCount();
    bool changed = false;
    bool cut = false;

    if (top != previous) {
        changed = true;
        if (top) {
            // Must be read before m_Blend and m_Active are replaced, as IsLive depends on both.
            const bool wasLive = IsLive(top);
            // With no previous camera there is nothing to blend from, so a camera that arrives
            // after a spell without one cuts too.
            if (!previous || !m_HasState || m_DefaultBlend.IsCut()) {
                cut = true;
                m_Blend = Blend{};
            } else {
                Blend b;
                b.active = true;
                b.definition = m_DefaultBlend;
                if (!m_Blend.active) {
                    b.from = previous;
                    // A copy of the view, so the blend can go on if the outgoing camera is
                    // disabled.
                    b.fromState = previous->State();
                } else {
                    b.fromState = m_State;  // an interrupted blend: start from the view shown now
                }
                m_Blend = b;
            }
            // A camera that was already feeding the output keeps its state; one that was not
            // starts afresh.
            if (!wasLive) top->InvalidateState();
        } else {
            m_Blend = Blend{};  // no camera left: the view stays where it was
        }
        m_Active = top;
    }

    if (top) UpdateLive(top, deltaTime, frame);
    if (m_Blend.active) {
        VirtualCamera* from = m_Blend.from.get();
        if (from && from != top && from->isActiveAndEnabled()) {
            UpdateLive(from, deltaTime, frame);
            // While enabled, the outgoing camera keeps moving during the blend; otherwise its last
            // state stays frozen.
            m_Blend.fromState = from->State();
        }
        // The frame of the change stays at 0, so the blend begins exactly at the old view.
        if (!changed) m_Blend.elapsed += deltaTime;
        // Ended before the mix below, so that frame shows the new camera's own state.
        if (m_Blend.elapsed >= m_Blend.definition.m_Time) m_Blend = Blend{};
    }

    if (top) {
        m_State =
            m_Blend.active
                ? CameraState::Lerp(m_Blend.fromState, top->State(),
                                    m_Blend.definition.Evaluate(m_Blend.elapsed / m_Blend.definition.m_Time))
                : top->State();
        m_HasState = true;
        ApplyToCamera();
    }

    if (changed) {
        CameraActivatedEvent.Invoke(top, previous);
        if (cut) CameraCutEvent.Invoke(this);
    }
}

void CameraBrain::ApplyToCamera() {
    Transform* t = transform();
    const Vector3 p = m_State.FinalPosition();
    const Quaternion q = m_State.FinalOrientation();
    // Writes the transform only when the view has changed.
    if (t->position() != p || t->rotation() != q) t->SetPositionAndRotation(p, q);
    // The one place the lens reaches the real camera.
    if (Camera* cam = OutputCamera()) {
        cam->SetFieldOfView(m_State.Lens.m_FieldOfView);
        cam->SetNearClipPlane(m_State.Lens.m_NearClipPlane);
        cam->SetFarClipPlane(m_State.Lens.m_FarClipPlane);
    }
}

}  // namespace eng
