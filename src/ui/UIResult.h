#pragma once
// UIResult: the end-of-play screen, showing either the win or the lose panel and passing on its button press.
// The game manager continues once IsClicked is set and IsWaiting is clear (the fade-out is over).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UILose;
class UIWin;

class UIResult : public eng::Component {
    MR_TYPE(UIResult, eng::Component)

    // Which screen to show.
    enum class ResultType : int { Win = 0, Lose = 1 };

    // Shows the win or the lose screen; any other value shows nothing.
    void Show(ResultType resultType);
    // Hides the win screen, then the lose screen.
    void Hide();

    // Either screen's continue button has been pressed.
    bool IsClicked() const;
    // Either screen is fading.
    bool IsWaiting() const;

    UIWin* Win() const { return m_UiWin.get(); }
    UILose* Lose() const { return m_UiLose.get(); }

private:
    eng::Ref<UIWin> m_UiWin;
    eng::Ref<UILose> m_UiLose;
};
