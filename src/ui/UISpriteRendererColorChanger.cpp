/*
 * Passes each colour produced by the base class's sequence to a sprite renderer, and starts that
 * sequence without needing a setting.
 */
#include "src/ui/UISpriteRendererColorChanger.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(UISpriteRendererColorChanger, _graphic)

void UISpriteRendererColorChanger::Start() {
    // The default colour is restored before the sequence starts; OnEnable restarts it without this
    // reset.
    DefaultColorReset();
    ChangeStart();
}

void UISpriteRendererColorChanger::OnEnable() {
    ChangeStart();
}

void UISpriteRendererColorChanger::Apply(eng::Color32 color) {
    if (eng::SpriteRenderer* r = _graphic.get()) r->SetColor(color.ToColor());
}

void UISpriteRendererColorChanger::OnStartColor(eng::Color32 color) {
    Apply(color);
}
void UISpriteRendererColorChanger::OnUpdateColor(eng::Color32 color) {
    Apply(color);
}
void UISpriteRendererColorChanger::OnEndColor(eng::Color32 color) {
    Apply(color);
}
