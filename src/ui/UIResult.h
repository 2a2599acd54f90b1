#pragma once
// UIResult: the result screen: shows the win screen or the lose screen and reports their button.
// The game manager moves on when IsClicked is true and IsWaiting is false (the screen has faded out).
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
