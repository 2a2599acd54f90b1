#pragma once
// UITitle: the title screen: the game's name and a start button. The game manager shows it once the
// stage is built and the screen has faded in, and starts the run when IsClicked is true and the
// screen's 1-second fade-out after the press has finished (IsWaiting false).
#include "engine/core/Object.h"
#include "src/ui/UICanvasBase.h"

namespace eng {
class Button;
}

class UITitle : public UICanvasBase {
    MR_TYPE(UITitle, UICanvasBase)

    // Listens to the start button.
    void Awake() override;
    void OnDestroy() override;

    // The start button was pressed: IsClicked, the button stops taking presses and the screen fades
    // out over 1 second.
    void OnClick();

    // The start button has been pressed (never reset: each play has a new title screen).
    bool IsClicked() const { return m_IsClicked; }
    // The start button.
    eng::Button* GetButton() const { return m_Button.get(); }

    // Seconds of the screen's fade-out after a press.
    static constexpr float CLICK_FADE_TIME = 1.0f;

private:
    eng::Ref<eng::Button> m_Button;
    bool m_IsClicked = false;
    eng::Ref<eng::Button> m_ListenedButton;
};
