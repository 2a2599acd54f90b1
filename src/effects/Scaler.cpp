/*
 * Multiplies a remembered default scale by a magnification, which a FloatLerp supplies during a
 * run. Awake must capture the default before applying the magnification, or it would be counted
 * twice.
 */
#include "src/effects/Scaler.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(Scaler, _curve, _defaultMagnification)

void Scaler::Awake() {
    SetCurrentScaleDefault();
    transform()->SetLocalScale(_defaultScale * _defaultMagnification);
}

void Scaler::Update() {
    _floatLerp.UpdateLerp();
    if (_isScaling) {
        // With a default of 1, a lerp value of 0.8 is applied as 1.
        const float magnification =
            eng::Mathf::Clamp(_floatLerp.Value, _defaultMagnification, eng::Mathf::MaxValue);
        transform()->SetLocalScale(_defaultScale * magnification);
    }
    // Copied after the write, so the frame on which the lerp ends still applies its value.
    _isScaling = _floatLerp.IsLerp;
}

void Scaler::StartScaleing(float endMagnification, float changeTime) {
    _floatLerp.StartLerp(endMagnification, changeTime, _defaultMagnification, &_curve, false);
    _isScaling = true;
}

void Scaler::SetScale(float scale) {
    _floatLerp.SetValue(scale);
    transform()->SetLocalScale(_defaultScale * scale);
}

void Scaler::ResetScale() {
    _floatLerp.SetValue(_defaultMagnification);
    transform()->SetLocalScale(_defaultScale * _defaultMagnification);
}

void Scaler::SetCurrentScaleDefault() {
    _defaultScale = transform()->localScale();
}
