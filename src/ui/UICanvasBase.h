#pragma once
// UICanvasBase: the base of the game's screens (title, game, win, lose). A screen is shown and hidden at
// once through its canvas group's alpha changer: shown means fully opaque and receiving touches, hidden
// means transparent and letting touches through. Only the buttons' fade-outs take time; IsWaiting is
// true while one runs. Derived screens add their own work in DoShow and DoHide.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class UICanvasGroupAlphaChanger;

class UICanvasBase : public eng::Component {
    MR_TYPE(UICanvasBase, eng::Component)

    // Opacity 1 at once, touches on, then DoShow.
    void Show();
    // Opacity 0 at once, touches off, then DoHide.
    void Hide();

    // The alpha changer of the screen's canvas group (null when the scene does not set one).
    UICanvasGroupAlphaChanger* CanvasGroupAlphaChanger() const { return _canvasGroupAlphaChanger.get(); }
    // A fade of the screen's opacity is running (the 1-second fade-out after a button press).
    bool IsWaiting() const;

protected:
    // The screen's own work after it was shown or hidden; nothing here.
    virtual void DoShow() {}
    virtual void DoHide() {}

    // Switches whether the screen's canvas group lets touches reach its controls.
    void SetReceiveTouches(bool receive);

    eng::Ref<UICanvasGroupAlphaChanger> _canvasGroupAlphaChanger;
};
