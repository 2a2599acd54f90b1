#pragma once
// FloatLerp: moves one number from a start value to an end value over a duration, advanced by its owner
// once per frame. An optional curve over normalised time multiplies the linear interpolation (it does
// not remap time); with the zero-curve flag and both ends 0 the curve alone is the output (a pulse that
// rises and falls back to 0).
//
//   FloatLerp lerp;
//   lerp.StartLerp(4.0f, 1.0f, 2.0f);            // 2 -> 4 over one second, no curve
//   while (lerp.IsLerp) { lerp.UpdateLerp(); Use(lerp.Value); }   // one update per frame
//
// Each update outputs the value for the time elapsed before that frame: the first update gives the
// start value (times the curve at 0); the run ends on the first update whose elapsed time exceeds the
// duration, with Progress 1.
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
