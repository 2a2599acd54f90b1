#pragma once
// Vector3Lerp: three FloatLerp runs driven together, one per axis (a model growing to its level size,
// the group walking to the goal point). Running while any axis runs.
#include "engine/core/Math.h"
#include "src/effects/FloatLerp.h"

class Vector3Lerp {
public:
    // One curve record per axis, as set on a component (a serialisable record).
    struct CurveData {
        MR_RECORD(CurveData)
        FloatLerp::CurveData X;
        FloatLerp::CurveData Y;
        FloatLerp::CurveData Z;
    };

    // Starts every axis from snapValue to endValue over changeTime seconds, without a curve.
    void StartLerp(const eng::Vector3& endValue, float changeTime, const eng::Vector3& snapValue);
    // The same with one curve (copied) and zero-curve flag shared by the three axes.
    void StartLerp(const eng::Vector3& endValue, float changeTime, const eng::Vector3& snapValue,
                   const eng::AnimationCurve* curve, bool isZeroCurve = false);
    // The same with each axis's own curve and flag from `curveData`; `isZeroCurve` has no effect.
    void StartLerp(const eng::Vector3& endValue, float changeTime, const eng::Vector3& snapValue,
                   const CurveData& curveData, bool isZeroCurve = false);
    // Advances x, then y, then z by one frame.
    void UpdateLerp();
    // Jumps every axis to `value` and stops the run.
    void SetValue(const eng::Vector3& value);

    // The end value of the last run.
    const eng::Vector3& EndValue() const { return _endValue; }
    // The current value of the three axes.
    eng::Vector3 Value() const { return {_x.Value, _y.Value, _z.Value}; }
    // Any axis is running.
    bool IsLerp() const { return _x.IsLerp || _y.IsLerp || _z.IsLerp; }

    // The axis runs, for callers that read progress or curves.
    const FloatLerp& X() const { return _x; }
    const FloatLerp& Y() const { return _y; }
    const FloatLerp& Z() const { return _z; }

private:
    FloatLerp _x;
    FloatLerp _y;
    FloatLerp _z;
    eng::Vector3 _endValue{0.0f};
};
