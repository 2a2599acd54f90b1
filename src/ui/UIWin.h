#pragma once
// UIWin: the win screen: an animated title, celebration particles and the win sound; its continue
// button appears once the title animation has finished. A press stops the particles, sets IsClicked
// and fades the screen out over 1 second.
#include "engine/core/Object.h"
#include "src/ui/UICanvasBase.h"

#include <vector>

namespace eng {
class Button;
}
namespace Effect {
class ParticlePlayer;
}
class UIResultTitle;

class UIWin : public UICanvasBase {
    MR_TYPE(UIWin, UICanvasBase)

    // Resets the title, waits for its end to show the button, hides the button, listens to it.
    void Awake() override;
    void OnDestroy() override;

    // The continue button was pressed.
    void OnClick();
    // Shows the continue button (when the title animation has finished).
    void ShowButton();

    // The continue button has been pressed (never reset: each play has a new result screen).
    bool IsClicked() const { return m_IsClicked; }
    eng::Button* GetButton() const { return m_Button.get(); }
    UIResultTitle* Title() const { return m_UiTitle.get(); }

    // Seconds of the screen's fade-out after a press.
    static constexpr float CLICK_FADE_TIME = 1.0f;

protected:
    // Plays the title, the particles and the win sound.
    void DoShow() override;

private:
    eng::Ref<UIResultTitle> m_UiTitle;
    eng::Ref<eng::Button> m_Button;
    std::vector<eng::Ref<Effect::ParticlePlayer>> m_ParticlePlayerList;
    bool m_IsClicked = false;
    eng::Ref<UIResultTitle> m_ListenedTitle;
    eng::Ref<eng::Button> m_ListenedButton;
};
