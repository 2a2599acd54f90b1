/*
 * Blends two camera states and builds the orientation the real camera takes. Lerp works on
 * corrected poses and leaves the result's own corrections at their defaults, so the final pose of
 * a blend adds nothing twice.
 */
#include "engine/camera/CameraState.h"

namespace eng {

Quaternion CameraState::FinalOrientation() const {
    Quaternion q = RawOrientation * OrientationCorrection;
    if (Lens.m_Dutch != 0.0f) q = q * Quat::AngleAxis(Lens.m_Dutch, Vec::forward);
    return q;
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = Mathf::Clamp01(t);
    CameraState s;
    s.RawPosition = Vec::Lerp(a.FinalPosition(), b.FinalPosition(), t);
    // Dutch is left out here because the blended lens carries it and FinalOrientation applies it.
    s.RawOrientation = Quat::Slerp(a.RawOrientation * a.OrientationCorrection,
                                   b.RawOrientation * b.OrientationCorrection, t);
    s.Lens = LensSettings::Lerp(a.Lens, b.Lens, t);
    s.ReferenceUp = Vec::Normalized(Vec::Lerp(a.ReferenceUp, b.ReferenceUp, t));
    // Opposite ups cancel at t = 0.5.
    if (s.ReferenceUp == Vec::zero) s.ReferenceUp = Vec::up;
    s.HasLookAt = a.HasLookAt || b.HasLookAt;
    if (a.HasLookAt && b.HasLookAt)
        s.ReferenceLookAt = Vec::Lerp(a.ReferenceLookAt, b.ReferenceLookAt, t);
    else
        s.ReferenceLookAt = a.HasLookAt ? a.ReferenceLookAt : b.ReferenceLookAt;
    return s;
}

}  // namespace eng
