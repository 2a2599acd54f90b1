/*
 * Keeps the check mark's render alpha in step with an on/off state: clicks and both setters go
 * through Set, which stores the value, updates the graphic and then notifies if asked.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/UIEventFields.h"

namespace eng {

MR_DEFINE_TYPE(Toggle, m_IsOn, m_Graphic, m_OnValueChanged)

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::SetGraphic(Graphic* g) {
    m_Graphic = g;
    UpdateGraphic();
}

void Toggle::Set(bool value, bool notify) {
    if (m_IsOn == value) return;
    m_IsOn = value;
    UpdateGraphic();
    // Listeners run last, so one that reads isOn() already sees the new value.
    if (notify) m_OnValueChanged.Invoke(m_IsOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_Graphic.get()) g->SetRenderAlpha(m_IsOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_IsOn);
}

}  // namespace eng
