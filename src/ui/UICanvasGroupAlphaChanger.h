#pragma once
// UICanvasGroupAlphaChanger: a straight-line fade of a canvas group's alpha towards a target value; each
// screen uses one to appear, disappear or fade out. EndEvent fires in the frame the fade completes, and also
// on any fade frame where the value is already at the end value.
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
