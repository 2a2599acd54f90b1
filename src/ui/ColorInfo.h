#pragma once
// ColorInfo: one step of a colour sequence: the colour to blend to, how long the blend takes and how
// long the colour is then held. The curve is kept with the step (blending is linear).
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

class ColorInfo {
public:
    MR_RECORD(ColorInfo)

    const eng::Color32& Color() const { return _color; }
    const eng::AnimationCurve& TransitionCurve() const { return _transitionCurve; }
    float TransitionTime() const { return _transitionTime; }
    float DisplayTime() const { return _displayTime; }

    eng::Color32 _color{255, 255, 255, 255};  // target colour of this step
    eng::AnimationCurve _transitionCurve;     // kept with the step; not used by the changers
    float _transitionTime = 0.0f;             // seconds of the blend into _color
    float _displayTime = 0.0f;                // seconds _color is held after the blend
};
