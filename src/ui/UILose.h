#pragma once
// UILose: the lose screen: an animated background and title; its continue button appears once the
// title animation has finished. A press sets IsClicked and fades the screen out over 1 second.
#include "engine/core/Object.h"
#include "src/ui/UICanvasBase.h"

namespace eng {
class Button;
}
class UIMaskableGraphicColorChanger;
class UIResultTitle;

class UILose : public UICanvasBase {
    MR_TYPE(UILose, UICanvasBase)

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
    // Plays the background's colour sequence from its start, then the title.
    void DoShow() override;

private:
    eng::Ref<UIMaskableGraphicColorChanger> m_Bg;
    eng::Ref<UIResultTitle> m_UiTitle;
    eng::Ref<eng::Button> m_Button;
    bool m_IsClicked = false;
    eng::Ref<UIResultTitle> m_ListenedTitle;
    eng::Ref<eng::Button> m_ListenedButton;
};
