/*
 * Passes each colour produced by the base class's sequence to a canvas graphic, through the start,
 * update and end hooks.
 */
#include "src/ui/UIMaskableGraphicColorChanger.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(UIMaskableGraphicColorChanger, _graphic, _playOnCreate)

void UIMaskableGraphicColorChanger::Start() {
    DefaultColorReset();
    // Without _playOnCreate only the default colour is restored, and the sequence waits for an
    // outside ChangeStart.
    if (_playOnCreate) ChangeStart();
}

void UIMaskableGraphicColorChanger::OnEnable() {
    if (_playOnCreate) ChangeStart();
}

void UIMaskableGraphicColorChanger::Apply(eng::Color32 color) {
    // A missing graphic is skipped, and the sequence itself is unaffected.
    if (eng::Graphic* g = _graphic.get()) g->SetColor(color.ToColor());
}

void UIMaskableGraphicColorChanger::OnStartColor(eng::Color32 color) {
    Apply(color);
}
void UIMaskableGraphicColorChanger::OnUpdateColor(eng::Color32 color) {
    Apply(color);
}
void UIMaskableGraphicColorChanger::OnEndColor(eng::Color32 color) {
    Apply(color);
}
