#pragma once
// UICanvasGroupAlphaChanger: fades the opacity of a canvas group linearly to a target (every screen
// shows, hides and fades itself out with one). EndEvent is raised on the frame the fade finishes, and
// on any frame of a fade whose value already equals its end value.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/CanvasGroup.h"
#include "src/effects/FloatLerp.h"

class UICanvasGroupAlphaChanger : public eng::Component {
    MR_TYPE(UICanvasGroupAlphaChanger, eng::Component)

    void Update() override;

    // Fades from the current opacity to `endAlpha` (clamped to 0..1) over `changeTime` seconds.
    void StartFade(float endAlpha, float changeTime);
    // Sets the opacity at once (clamped to 0..1) and stops the fade's value there.
    void SetAlpha(float alpha);

    eng::CanvasGroup* CanvasGroup() const { return _canvasGroup.get(); }
    bool IsFading() const { return _isFading; }

    // Raised when the opacity reaches the fade's end value.
    eng::Event<void()> EndEvent;

private:
    eng::Ref<eng::CanvasGroup> _canvasGroup;
    FloatLerp _floatLerp;
    bool _isFading = false;
};
