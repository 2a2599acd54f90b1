/*
 * Runs a colour sequence as a coroutine that takes one pass per frame and reports colours through
 * hooks and events. The colour shown last is kept in _currentColor, which is where ChangeStart
 * begins its blend. ChangeStop and the coroutine share _index, the current step.
 */
#include "src/ui/UIColorChanger.h"

#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(UIColorChanger, IsLoop, _colorInfoList)

void UIColorChanger::Start() {
    DefaultColorReset();
}

void UIColorChanger::OnStartColor(eng::Color32) {}
void UIColorChanger::OnUpdateColor(eng::Color32) {}
void UIColorChanger::OnEndColor(eng::Color32) {}

void UIColorChanger::DefaultColorReset() {
    if (!_colorInfoList) return;
    eng::Color32 c = _colorInfoList->DefaultColor();
    _currentColor = c;
    OnStartColor(c);
    StartEvent.Invoke(c);
}

void UIColorChanger::ChangeStart() {
    ChangeStop();
    // Without a sequence there is nothing to play.
    if (!_colorInfoList || _colorInfoList->Length() < 1) return;
    _updateColorRoutine = StartCoroutine(UpdateColor(_currentColor));
}

void UIColorChanger::ChangeStop() {
    if (!_updateColorRoutine) return;
    StopCoroutine(_updateColorRoutine);
    // The coroutine takes its first step from _index, so the reset makes the next run begin at
    // step 0.
    _index = 0;
}

void UIColorChanger::SetColorInfo(std::shared_ptr<ColorChangerSettingAsset> colorChangerSettingAsset) {
    // An empty asset is turned away before ChangeStop, so a running sequence carries on
    // undisturbed.
    if (!colorChangerSettingAsset || colorChangerSettingAsset->Length() < 1) return;
    ChangeStop();
    _colorInfoList = std::move(colorChangerSettingAsset);
    DefaultColorReset();
}

void UIColorChanger::Emit(eng::Color32 color) {
    _currentColor = color;
    OnUpdateColor(color);
    UpdateEvent.Invoke(color);
}

eng::Coroutine UIColorChanger::UpdateColor(eng::Color32 startColor) {
    // The asset is held for the run, so replacing it cannot pull a step away mid-sequence.
    std::shared_ptr<ColorChangerSettingAsset> asset = _colorInfoList;
    _isChanging = true;
    const ColorInfo* step = &(*asset)[_index];
    float transitionCount = 0.0f;
    float displayCount = 0.0f;
    Emit(startColor);
    while (true) {
        // With a transition of 0.1 s and frames of 0.04 s, t goes 0.4, 0.8, 1.2; the Emit after
        // this block then gives the step's exact colour. A transition of 0 makes one pass with t =
        // 1.
        if (transitionCount <= step->TransitionTime()) {
            transitionCount += eng::Time::deltaTime();
            float t = step->TransitionTime() > 0.0f ? transitionCount / step->TransitionTime() : 1.0f;
            Emit(eng::Color32::Lerp(startColor, step->Color(), t));
            co_await eng::NextFrame{};
            continue;
        }
        Emit(step->Color());
        if (displayCount <= step->DisplayTime()) {
            displayCount += eng::Time::deltaTime();
            co_await eng::NextFrame{};
            continue;
        }
        if (_index + 1 < asset->Length()) {
            startColor = step->Color();
            ++_index;
        } else if (!IsLoop) {
            eng::Color32 last = step->Color();
            // Stored before the hook and event, so listeners already read the final colour from
            // CurrentColor, while IsChanging is still true for them.
            _currentColor = last;
            OnEndColor(last);
            EndEvent.Invoke(last);
            _isChanging = false;
            co_return;
        } else {
            _index = 0;
            // step still points at the last step here, so the new round blends from the last
            // colour to step 0 without a jump.
            startColor = step->Color();
        }
        step = &(*asset)[_index];
        transitionCount = 0.0f;
        displayCount = 0.0f;
        Emit(startColor);
        co_await eng::NextFrame{};
    }
}
