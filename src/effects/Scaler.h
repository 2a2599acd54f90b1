#pragma once
// Scaler: scales its own object by a magnification driven by a FloatLerp and an editor-set curve. The
// local scale on creation is magnification 1; the animated magnification never drops below the default
// magnification, which is also where every run starts.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "src/effects/FloatLerp.h"

class Scaler : public eng::Component {
    MR_TYPE(Scaler, eng::Component)

    // Captures the local scale as the default and applies the default magnification.
    void Awake() override;
    // Advances the run and applies it.
    void Update() override;

    // Runs from the default magnification towards endMagnification over changeTime seconds, shaped by
    // the editor-set curve.
    void StartScaleing(float endMagnification, float changeTime);
    // Jumps to `scale` times the default scale at once (no floor) and stops any run.
    void SetScale(float scale);
    // Back to the default magnification at once.
    void ResetScale();
    // Makes the current local scale the default scale (magnification 1).
    void SetCurrentScaleDefault();

    // A run is being applied.
    bool IsScaling() const { return _isScaling; }

private:
    eng::AnimationCurve _curve;
    float _defaultMagnification = 1.0f;
    FloatLerp _floatLerp;
    eng::Vector3 _defaultScale{0.0f};
    bool _isScaling = false;
};
