#pragma once
// UIFade: a full-screen colour panel tinted by two colour sequences, one to fade in and one to fade out
// (the scene fades of the game flow are FadeManager's; this panel is for effects such as flashes).
//
//   UIFade::Instance()->SetFade(UIFade::FadeState::Out);   // shows the sequence's default colour
//   UIFade::Instance()->StartFade();                       // plays it; EndEvent(Out) at its end
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/common/SingletonComponent.h"

#include <memory>

namespace eng {
class Graphic;
}
class ColorChangerSettingAsset;
class UIColorChanger;

class UIFade : public SingletonComponent<UIFade> {
    MR_TYPE(UIFade, SingletonComponent<UIFade>)

    // Which sequence is set.
    enum class FadeState : int { None = 0, In = 1, Out = 2 };

    // The base step, then the panel lets touches through and follows the colour changer.
    void Awake() override;
    void OnDestroy() override;

    // Chooses the sequence (In or Out) and shows its default colour; None clears the choice.
    void SetFade(FadeState fadeState);
    // Plays the chosen sequence from its start; nothing when none is chosen.
    void StartFade();

    // The sequence chosen and not yet ended.
    FadeState State() const { return _state; }

    // Raised with the state when its sequence has ended.
    eng::Event<void(FadeState)> EndEvent;

private:
    void ChangePanelColor(eng::Color32 color);
    void ChangeEnd(eng::Color32 color);

    eng::Ref<UIColorChanger> _uiColorChanger;
    std::shared_ptr<ColorChangerSettingAsset> _fadeInColorInfo;
    std::shared_ptr<ColorChangerSettingAsset> _fadeOutColorInfo;
    eng::Ref<eng::Graphic> _maskableGraphic;
    FadeState _state = FadeState::None;
    eng::Ref<UIColorChanger> _listenedChanger;
};
