/*
 * Tints a graphic to show whether a control is normal, highlighted, pressed or disabled. Pointer
 * events and the interactable switch change flags and then call RefreshState, which derives the
 * state from them and starts a colour fade only if it differs from the last applied one. Enabling
 * and disabling the control resets that memory.
 */
#include "engine/ui/Selectable.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace eng {

MR_DEFINE_RECORD(Selectable::ColorBlock, m_NormalColor, m_HighlightedColor, m_PressedColor, m_SelectedColor,
                 m_DisabledColor, m_ColorMultiplier, m_FadeDuration)
MR_DEFINE_TYPE(Selectable, m_Interactable, m_Transition, m_Colors, m_TargetGraphic)

void Selectable::Awake() {
    // An assigned target is kept; otherwise the Graphic on the same object, if there is one, is
    // used.
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (UISystem* ui = UISystem::Current()) ui->RegisterSelectable(this);
    // Forgetting the applied state makes the next refresh set its colour at once instead of
    // fading.
    m_HasAppliedState = false;
    RefreshState();
}

void Selectable::OnDisable() {
    if (UISystem* ui = UISystem::Current()) ui->UnregisterSelectable(this);
    // Clears the pointer flags so that a control disabled mid-press does not come back pressed.
    // The normal tint is applied directly because RefreshState ignores inactive controls.
    m_IsPointerDown = false;
    m_IsPointerInside = false;
    DoStateTransition(SelectionState::Normal, true);
    m_HasAppliedState = false;
}

void Selectable::SetInteractable(bool v) {
    if (m_Interactable == v) return;
    m_Interactable = v;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::InteractableFor(transform());
}

// The order is the priority: disabled beats everything. A press shows only while the pointer is
// inside, so sliding off while holding gives Normal and sliding back gives Pressed again.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_IsPointerDown && m_IsPointerInside) return SelectionState::Pressed;
    if (m_IsPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState() {
    if (!isActiveAndEnabled()) return;
    SelectionState s = currentSelectionState();
    // Repeated events in the same state stop here and do not restart a running fade.
    if (m_HasAppliedState && s == m_AppliedState) return;
    DoStateTransition(s, !m_HasAppliedState);
    m_AppliedState = s;
    m_HasAppliedState = true;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Other transition kinds, or a missing target graphic, leave the colours untouched, though
    // RefreshState still records the state as applied.
    if (m_Transition != Transition::ColorTint) return;
    Graphic* g = m_TargetGraphic.get();
    if (!g) return;
    Color c;
    switch (state) {
        case SelectionState::Highlighted:
            c = m_Colors.m_HighlightedColor;
            break;
        case SelectionState::Pressed:
            c = m_Colors.m_PressedColor;
            break;
        case SelectionState::Selected:
            c = m_Colors.m_SelectedColor;
            break;
        case SelectionState::Disabled:
            c = m_Colors.m_DisabledColor;
            break;
        case SelectionState::Normal:
        default:
            c = m_Colors.m_NormalColor;
            break;
    }
    g->CrossFadeColor(c * m_Colors.m_ColorMultiplier, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
    m_IsPointerDown = true;
    RefreshState();
}
void Selectable::OnPointerUp(PointerEventData&) {
    m_IsPointerDown = false;
    RefreshState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    m_IsPointerInside = true;
    RefreshState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    m_IsPointerInside = false;
    RefreshState();
}

}  // namespace eng
