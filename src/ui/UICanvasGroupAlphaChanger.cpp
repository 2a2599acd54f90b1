/*
 * Drives a canvas group's opacity through a FloatLerp: StartFade arms it, then Update advances it
 * and copies its value to the group.
 */
#include "src/ui/UICanvasGroupAlphaChanger.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(UICanvasGroupAlphaChanger, _canvasGroup)

void UICanvasGroupAlphaChanger::StartFade(float endAlpha, float changeTime) {
    float end = eng::Mathf::Clamp01(endAlpha);
    float start = _canvasGroup ? _canvasGroup->alpha() : 0.0f;
    _floatLerp.StartLerp(end, changeTime, start);
    _isFading = true;
}

void UICanvasGroupAlphaChanger::SetAlpha(float alpha) {
    float a = eng::Mathf::Clamp01(alpha);
    _floatLerp.SetValue(a);
    if (_canvasGroup) _canvasGroup->SetAlpha(a);
}

void UICanvasGroupAlphaChanger::Update() {
    if (!_isFading) return;
    _floatLerp.UpdateLerp();
    // Stored after the step and tested only on the next frame, so the frame that finishes the lerp
    // still writes its value.
    _isFading = _floatLerp.IsLerp;
    if (!_canvasGroup) return;
    _canvasGroup->SetAlpha(_floatLerp.Value);
    if (_canvasGroup->alpha() == _floatLerp.EndValue) EndEvent.Invoke();
}
