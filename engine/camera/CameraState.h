#pragma once
// eng::CameraState: the output of a virtual camera's pipeline for one frame: the pose its body and aim
// produced (raw), the corrections later stages added (noise, extensions), and the lens. The real camera
// is placed at the final pose.
#include "engine/camera/LensSettings.h"
#include "engine/core/Math.h"

namespace eng {

struct CameraState {
    // The pose from the body and the aim.
    Vector3 RawPosition{0.0f};
    Quaternion RawOrientation{1, 0, 0, 0};
    // Added to the raw position after the aim (noise, extensions); never fed back into damping.
    Vector3 PositionCorrection{0.0f};
    // Applied after the raw orientation (noise).
    Quaternion OrientationCorrection{1, 0, 0, 0};
    // The lens asked for.
    LensSettings Lens;
    // The world's up for the aim.
    Vector3 ReferenceUp{0, 1, 0};
    // The point the aim looks at (valid when HasLookAt).
    Vector3 ReferenceLookAt{0.0f};
    bool HasLookAt = false;

    // Where the real camera goes: the raw pose with the corrections (and the lens's dutch roll).
    Vector3 FinalPosition() const { return RawPosition + PositionCorrection; }
    Quaternion FinalOrientation() const;
    // The orientation after the corrections so far (what noise turns further).
    Quaternion CorrectedOrientation() const { return FinalOrientation(); }

    // A state between two: positions and lenses lerped, orientations slerped (t clamped to 0..1).
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace eng
