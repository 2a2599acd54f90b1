/*
 * Tints a panel by listening to a colour changer, which does the timing. SetFade comes first: it
 * picks the sequence and records the state that StartFade needs in order to play. Colours come
 * back through ChangePanelColor, and the end of the sequence through ChangeEnd.
 */
#include "src/ui/UIFade.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Graphic.h"
#include "src/ui/ColorChangerSettingAsset.h"
#include "src/ui/UIColorChanger.h"

MR_DEFINE_TYPE(UIFade, _uiColorChanger, _fadeInColorInfo, _fadeOutColorInfo, _maskableGraphic)

void UIFade::Awake() {
    SingletonComponent::Awake();
    if (eng::Graphic* panel = _maskableGraphic.get()) panel->SetRaycastTarget(false);
    if (UIColorChanger* changer = _uiColorChanger.get()) {
        changer->StartEvent.Add(this, &UIFade::ChangePanelColor);
        changer->UpdateEvent.Add(this, &UIFade::ChangePanelColor);
        changer->EndEvent.Add(this, &UIFade::ChangeEnd);
        // Remembers the changer actually subscribed to, so OnDestroy removes the listeners from
        // that same object.
        _listenedChanger = changer;
    }
}

void UIFade::OnDestroy() {
    if (UIColorChanger* changer = _listenedChanger.get()) {
        changer->StartEvent.Remove(this, &UIFade::ChangePanelColor);
        changer->UpdateEvent.Remove(this, &UIFade::ChangePanelColor);
        changer->EndEvent.Remove(this, &UIFade::ChangeEnd);
    }
    _listenedChanger = nullptr;
}

void UIFade::ChangePanelColor(eng::Color32 color) {
    if (eng::Graphic* panel = _maskableGraphic.get()) panel->SetColor(color.ToColor());
}

void UIFade::ChangeEnd(eng::Color32 /*color*/) {
    EndEvent.Invoke(_state);
    // Cleared after the event, so listeners can still read State; another StartFade then does
    // nothing until SetFade chooses again.
    _state = FadeState::None;
}

void UIFade::SetFade(FadeState fadeState) {
    _state = fadeState;
    UIColorChanger* changer = _uiColorChanger.get();
    if (!changer) return;
    // SetColorInfo raises StartEvent during this call, so the panel takes the default colour
    // before StartFade.
    if (fadeState == FadeState::Out) changer->SetColorInfo(_fadeOutColorInfo);
    else if (fadeState == FadeState::In) changer->SetColorInfo(_fadeInColorInfo);
}

void UIFade::StartFade() {
    if (_state == FadeState::None) return;
    UIColorChanger* changer = _uiColorChanger.get();
    if (!changer) return;
    changer->ChangeStop();
    changer->ChangeStart();
}
