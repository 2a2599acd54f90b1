#pragma once
// FloatLerp: a single float animated from a start to an end value over a duration; its owner steps it each
// frame. An optional curve, sampled at normalised time, scales the straight-line value rather than bending
// time; with the zero-curve flag and 0 at both ends the curve is used on its own, giving a bump that returns
// to 0.
//
//   FloatLerp lerp;
//   lerp.StartLerp(4.0f, 1.0f, 2.0f);            // 2 -> 4 over one second, no curve
//   while (lerp.IsLerp) { lerp.UpdateLerp(); Use(lerp.Value); }   // one update per frame
//
// An update reports the value for the time that had passed before its frame, so the first one reports the
// start value (scaled by the curve at 0). The run finishes, at Progress 1, on the first update past the
// duration.
#include "engine/core/AnimationCurve.h"
#include "engine/core/TypeInfo.h"

#include <optional>

class FloatLerp {
public:
    // A curve with its zero-curve flag, as set on a component (a serialisable record).
    struct CurveData {
        MR_RECORD(CurveData)
        eng::AnimationCurve Value = eng::AnimationCurve::Constant(0.0f, 0.0f, 0.0f);  // the multiplier
        bool IsZero = false;  // the curve alone is the output when both ends are 0
    };

    // Starts a run from startValue to endValue over changeTime seconds. The curve (optional) is copied.
    void StartLerp(float endValue, float changeTime, float startValue,
                   const eng::AnimationCurve* curve = nullptr, bool isZeroCurve = false);
    // The same with the curve and flag of `curveData`.
    void StartLerp(float endValue, float changeTime, float startValue, const CurveData& curveData);
    // Advances the run by one frame (the engine's scaled frame time).
    void UpdateLerp();
    // Jumps to `value` and stops any run.
    void SetValue(float value);

    // The multiplier curve over normalised time of the current run; empty for none.
    std::optional<eng::AnimationCurve> Curve;
    float StartValue = 0.0f;  // start of the run
    float EndValue = 0.0f;    // end of the run
    float Value = 0.0f;       // current output
    float Progress = 0.0f;    // normalised progress of the run, 0 to 1
    bool IsLerp = false;      // a run is in progress

private:
    float _changeTime = 0.0f;
    float _changeTimeCount = 0.0f;
    bool _isZeroCurve = false;
};
