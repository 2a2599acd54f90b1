/*
 * Plays a title's movement and colour sequence together, then polls both in Update until neither
 * is running and raises EndEvent.
 */
#include "src/ui/UIResultTitle.h"

#include "engine/serialize/Reflect.h"
#include "src/effects/RepetitiveAffectedObjectTransform.h"
#include "src/ui/UIMaskableGraphicColorChanger.h"

MR_DEFINE_TYPE(UIResultTitle, _repetitiveAffectedObjectTransform, _uiMaskableGraphicColorChanger)

void UIResultTitle::Init() {
    _isShow = false;
    _isEnd = false;
}

void UIResultTitle::Show() {
    if (RepetitiveAffectedObjectTransform* move = _repetitiveAffectedObjectTransform.get()) {
        move->ResetToDefault();
        move->SetActive(true);
    }
    if (UIMaskableGraphicColorChanger* changer = _uiMaskableGraphicColorChanger.get()) {
        changer->ChangeStop();
        changer->DefaultColorReset();
        changer->ChangeStart();
    }
    // _isEnd is left as it is, so after a finished showing Init must be called before Show for
    // EndEvent to be raised again.
    _isShow = true;
}

void UIResultTitle::Update() {
    if (_isEnd || !_isShow) return;
    const RepetitiveAffectedObjectTransform* move = _repetitiveAffectedObjectTransform.get();
    const UIMaskableGraphicColorChanger* changer = _uiMaskableGraphicColorChanger.get();
    // The slower of the two animations decides the end; an unassigned one counts as finished.
    if (move && move->IsActive()) return;
    if (changer && changer->IsChanging()) return;
    // Listeners run before _isEnd is set, so IsEnd still returns false inside them.
    EndEvent.Invoke();
    _isEnd = true;
}
