#pragma once
// eng::LensSettings: the lens a virtual camera asks the real camera for.
#include "engine/core/TypeInfo.h"

namespace eng {

struct LensSettings {
    MR_RECORD(LensSettings)

    float m_FieldOfView = 60.0f;  // vertical, degrees
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 1000.0f;
    float m_Dutch = 0.0f;  // roll about the view direction, degrees

    // A lens between two (parameters interpolated linearly, t clamped to 0..1).
    static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);

    bool operator==(const LensSettings&) const = default;
};

}  // namespace eng
