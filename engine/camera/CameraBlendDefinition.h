#pragma once
// eng::CameraBlendDefinition: how a CameraBrain moves from one virtual camera to the next: the shape of
// the blend and its time in seconds. A cut (or a time of 0) switches at once.
#include "engine/core/TypeInfo.h"

namespace eng {

struct CameraBlendDefinition {
    MR_RECORD(CameraBlendDefinition)

    // Shape of the blend's progress over time.
    enum class Style {
        Cut = 0,        // at once
        EaseInOut = 1,  // slow start and slow end
        EaseIn = 2,     // slow start, full speed at the end
        EaseOut = 3,    // full speed at the start, slow end
        Linear = 4,     // constant speed
    };

    CameraBlendDefinition() = default;
    CameraBlendDefinition(Style style, float time) : m_Style(style), m_Time(time) {}

    Style m_Style = Style::EaseInOut;
    float m_Time = 2.0f;  // seconds

    // Whether a change with this blend is a cut.
    bool IsCut() const { return m_Style == Style::Cut || !(m_Time > 0.0f); }
    // Blend weight of the incoming camera after `t` of the blend (0..1, clamped).
    float Evaluate(float t) const;

    bool operator==(const CameraBlendDefinition&) const = default;
};

}  // namespace eng
