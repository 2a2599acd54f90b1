/*
 * Runs a timed interpolation: StartLerp stores the ends, the duration and a copy of the curve, and
 * each UpdateLerp turns the elapsed time into Value until it clears IsLerp.
 */
#include "src/effects/FloatLerp.h"

#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_RECORD(FloatLerp::CurveData, Value, IsZero)

void FloatLerp::StartLerp(float endValue, float changeTime, float startValue,
                          const eng::AnimationCurve* curve, bool isZeroCurve) {
    if (curve)
        Curve = *curve;  // copy-assigning an existing curve reuses its key storage
    else
        Curve.reset();
    _changeTimeCount = 0.0f;
    StartValue = startValue;
    EndValue = endValue;
    _changeTime = changeTime;
    Value = startValue;
    _isZeroCurve = isZeroCurve;
    IsLerp = true;
}

void FloatLerp::StartLerp(float endValue, float changeTime, float startValue, const CurveData& curveData) {
    StartLerp(endValue, changeTime, startValue, &curveData.Value, curveData.IsZero);
}

void FloatLerp::UpdateLerp() {
    if (!IsLerp) return;
    // Ends at once on EndValue, without applying the curve, and keeps a zero duration out of the
    // division below.
    if (_changeTime <= 0.0f) {
        Value = EndValue;
        IsLerp = false;
        return;
    }
    const float r = _changeTimeCount / _changeTime;
    const float m = Curve ? Curve->Evaluate(r) : 1.0f;
    const bool curveOnly = _isZeroCurve && StartValue == 0.0f && EndValue == 0.0f;
    // Strictly greater, so a frame exactly at the duration is still a normal one. From 2 to 4 over
    // 1 s with 0.5 s frames, the updates give 2, 3, 4, and the fourth, at 1.5 s, gives 4 and ends
    // the run. The curve has then been read at 1.5, as r is not clamped.
    if (_changeTimeCount > _changeTime) {
        Value = curveOnly ? m : m * EndValue;
        Progress = 1.0f;
        IsLerp = false;
        return;
    }
    Progress = r;
    // The curve scales the whole interpolated value, start included: halfway from 2 to 4 with a
    // curve value of 0.5 the output is 1.5, not 2.5.
    Value = curveOnly ? m : m * (StartValue + (EndValue - StartValue) * r);
    _changeTimeCount += eng::Time::deltaTime();
}

void FloatLerp::SetValue(float value) {
    Value = value;
    IsLerp = false;
}
