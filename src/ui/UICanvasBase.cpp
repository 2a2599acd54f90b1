/*
 * Switches a screen's opacity and touch handling together and only then calls the derived screen's
 * hook, so DoShow and DoHide run with both already set.
 */
#include "src/ui/UICanvasBase.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"

MR_DEFINE_TYPE(UICanvasBase, _canvasGroupAlphaChanger)

void UICanvasBase::Show() {
    if (UICanvasGroupAlphaChanger* changer = _canvasGroupAlphaChanger.get()) changer->SetAlpha(1.0f);
    SetReceiveTouches(true);
    DoShow();
}

void UICanvasBase::Hide() {
    if (UICanvasGroupAlphaChanger* changer = _canvasGroupAlphaChanger.get()) changer->SetAlpha(0.0f);
    SetReceiveTouches(false);
    DoHide();
}

bool UICanvasBase::IsWaiting() const {
    const UICanvasGroupAlphaChanger* changer = _canvasGroupAlphaChanger.get();
    return changer && changer->IsFading();
}

// Without an alpha changer there is no canvas group to reach, and Show and Hide come down to their
// hook alone.
void UICanvasBase::SetReceiveTouches(bool receive) {
    UICanvasGroupAlphaChanger* changer = _canvasGroupAlphaChanger.get();
    if (!changer) return;
    if (eng::CanvasGroup* group = changer->CanvasGroup()) group->SetBlocksRaycasts(receive);
}
