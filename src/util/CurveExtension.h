#pragma once
// CurveExtension: keyed curve helpers.
#include "engine/core/AnimationCurve.h"

class CurveExtension {
public:
    // The time of the curve's last key; 0 for a curve without keys.
    static float EndTime(const eng::AnimationCurve& animationCurve) {
        return animationCurve.keys.empty() ? 0.0f : animationCurve.keys.back().time;
    }
};
