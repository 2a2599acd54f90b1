/*
 * Maps blend progress to the incoming camera's weight; every curve but Cut runs from 0 to 1.
 */
#include "engine/camera/CameraBlendDefinition.h"

#include "engine/core/Math.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_RECORD(CameraBlendDefinition, m_Style, m_Time)

float CameraBlendDefinition::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    switch (m_Style) {
        case Style::Cut:
            return 1.0f;
        case Style::EaseInOut:
            // A quarter of the way gives 0.0625 * 2.5, about 0.156.
            return t * t * (3.0f - 2.0f * t);
        case Style::EaseIn:  // Hermite from slope 0 to slope 1
            return t * t * (2.0f - t);
        case Style::EaseOut:  // Hermite from slope 1 to slope 0
            return t + t * t - t * t * t;
        case Style::Linear:
            return t;
    }
    // A style outside the enum blends linearly.
    return t;
}

}  // namespace eng
