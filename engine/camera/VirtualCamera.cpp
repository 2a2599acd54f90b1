/*
 * Computes a virtual camera's state each update and registers the camera with the current rig
 * while it is enabled. UpdateCameraState builds a local state through body, aim, noise and
 * finalize, letting extensions change it after each stage, and publishes it to m_State at the end.
 * Damping continues from m_DampedTarget and m_PreviousAim, which count only while m_PreviousValid
 * is set.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/BasicMultiChannelPerlin.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCameraExtension.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

namespace eng {

MR_DEFINE_TYPE(VirtualCamera, m_Priority, m_Follow, m_LookAt, m_Lens, m_FollowOffset, m_BindingMode,
               m_Damping, m_TrackedObjectOffset, m_AimDamping)

namespace {
// Share of the remaining distance covered in `dt` by a damper that covers 99% in `seconds`.
float DampFactor(float seconds, float dt) {
    // Zero, negative and NaN times all mean no damping.
    if (!(seconds > 0.0f)) return 1.0f;
    // The constant is ln(100): dt equal to seconds covers 0.99, half of it 0.9. Two half steps
    // leave 0.1 * 0.1 = 0.01, the same as one full step, so the result does not depend on frame
    // rate.
    return 1.0f - std::exp(-4.605170186f * dt / seconds);
}
}  // namespace

VirtualCamera::VirtualCamera() = default;

VirtualCamera::~VirtualCamera() {
    // The rig may already be gone, hence the null check.
    if (m_RigSlot >= 0)
        if (CameraRig* rig = CameraRig::Current()) rig->Remove(this);
}

void VirtualCamera::OnEnable() {
    if (CameraRig* rig = CameraRig::Current()) rig->Add(this);
}

void VirtualCamera::OnDisable() {
    if (CameraRig* rig = CameraRig::Current()) rig->Remove(this);
}

BasicMultiChannelPerlin* VirtualCamera::GetNoise() const {
    return GetComponent<BasicMultiChannelPerlin>();
}

BasicMultiChannelPerlin* VirtualCamera::AddNoise() {
    if (BasicMultiChannelPerlin* n = GetNoise()) return n;
    return gameObject()->AddComponent<BasicMultiChannelPerlin>();
}

Quaternion VirtualCamera::BindingRotation(const Transform& target) const {
    switch (m_BindingMode) {
        case BindingMode::WorldSpace:
            return Quat::Identity();
        case BindingMode::LockToTarget:
            return target.rotation();
        case BindingMode::LockToTargetWithWorldUp: {
            const Vector3 f = Vec::ProjectOnPlane(target.forward(), Vec::up);
            // A target facing straight up or down has no heading to project, so the offset falls
            // back to world axes.
            return Vec::SqrMagnitude(f) > 1e-8f ? Quat::LookRotation(f, Vec::up) : Quat::Identity();
        }
    }
    return Quat::Identity();
}

void VirtualCamera::RunExtensions(CameraStage stage, CameraState& state, float deltaTime) {
    for (VirtualCameraExtension* e : m_Extensions)
        if (IsAlive(e) && e->isActiveAndEnabled())
            e->PostPipelineStageCallback(*this, stage, state, deltaTime);
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    const bool damp = deltaTime >= 0.0f && m_PreviousValid;
    // Extensions see -1 on every undamped update, even when the caller passed a positive
    // deltaTime.
    const float dt = damp ? deltaTime : -1.0f;
    m_Extensions.clear();
    gameObject()->GetComponents(m_Extensions);

    CameraState s;
    s.Lens = m_Lens;
    Transform* self = transform();
    s.RawPosition = self->position();
    s.RawOrientation = self->rotation();

    // Body
    if (Transform* f = m_Follow.get()) {
        const Quaternion bind = BindingRotation(*f);
        const Vector3 target = f->position();
        if (!damp) {
            m_DampedTarget = target;
        } else {
            // The remaining distance is taken into binding axes so that each damping time acts on
            // its own axis, then turned back to world space.
            Vector3 local = glm::inverse(bind) * (target - m_DampedTarget);
            for (int i = 0; i < 3; ++i)
                local[i] *= DampFactor(m_Damping[i], deltaTime);
            m_DampedTarget += bind * local;
        }
        // Only the target's position is damped; a turn of the binding swings the offset at once.
        s.RawPosition = m_DampedTarget + bind * m_FollowOffset;
    }
    RunExtensions(CameraStage::Body, s, dt);

    // Aim
    if (Transform* l = m_LookAt.get()) {
        s.ReferenceLookAt = l->position() + m_TrackedObjectOffset;
        s.HasLookAt = true;
        const Vector3 dir = s.ReferenceLookAt - s.RawPosition;
        // With the look-at point on the camera there is no direction, and the object's rotation
        // stays.
        if (Vec::SqrMagnitude(dir) > 1e-8f) {
            Quaternion desired = Quat::LookRotation(dir, s.ReferenceUp);
            if (damp && m_AimDamping > 0.0f)
                desired = Quat::Slerp(m_PreviousAim, desired, DampFactor(m_AimDamping, deltaTime));
            s.RawOrientation = desired;
        }
    }
    // Stored before the Aim extensions and noise run, so their changes never enter the next slerp.
    m_PreviousAim = s.RawOrientation;
    RunExtensions(CameraStage::Aim, s, dt);

    // Noise
    if (BasicMultiChannelPerlin* noise = GetNoise(); noise && noise->isActiveAndEnabled())
        noise->MutateCameraState(s, damp ? deltaTime : 0.0f);
    RunExtensions(CameraStage::Noise, s, dt);

    RunExtensions(CameraStage::Finalize, s, dt);

    m_State = s;
    m_PreviousValid = true;
    // Corrections are left out of the transform; otherwise a camera without targets would read
    // them back next update and drift.
    if (self->position() != s.RawPosition || self->rotation() != s.RawOrientation)
        self->SetPositionAndRotation(s.RawPosition, s.RawOrientation);
}

}  // namespace eng
