/*
 * Splits a vector run into three FloatLerp runs that get the same duration, and forwards each call
 * to x, y and z. The StartLerp overloads differ only in where the curves come from: none, one for
 * all axes, or one record per axis.
 */
#include "src/effects/Vector3Lerp.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_RECORD(Vector3Lerp::CurveData, X, Y, Z)

void Vector3Lerp::StartLerp(const eng::Vector3& endValue, float changeTime, const eng::Vector3& snapValue) {
    StartLerp(endValue, changeTime, snapValue, nullptr, false);
}

void Vector3Lerp::StartLerp(const eng::Vector3& endValue, float changeTime, const eng::Vector3& snapValue,
                            const eng::AnimationCurve* curve, bool isZeroCurve) {
    _endValue = endValue;
    _x.StartLerp(endValue.x, changeTime, snapValue.x, curve, isZeroCurve);
    _y.StartLerp(endValue.y, changeTime, snapValue.y, curve, isZeroCurve);
    _z.StartLerp(endValue.z, changeTime, snapValue.z, curve, isZeroCurve);
}

void Vector3Lerp::StartLerp(const eng::Vector3& endValue, float changeTime, const eng::Vector3& snapValue,
                            const CurveData& curveData, bool /*isZeroCurve*/) {
    _endValue = endValue;
    _x.StartLerp(endValue.x, changeTime, snapValue.x, curveData.X);
    _y.StartLerp(endValue.y, changeTime, snapValue.y, curveData.Y);
    _z.StartLerp(endValue.z, changeTime, snapValue.z, curveData.Z);
}

void Vector3Lerp::UpdateLerp() {
    _x.UpdateLerp();
    _y.UpdateLerp();
    _z.UpdateLerp();
}

// _endValue is not touched, so EndValue still reports the target of the last StartLerp after a
// jump.
void Vector3Lerp::SetValue(const eng::Vector3& value) {
    _x.SetValue(value.x);
    _y.SetValue(value.y);
    _z.SetValue(value.z);
}
