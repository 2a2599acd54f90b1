/*
 * Raises onClick for pointer clicks and direct Press calls alike, through one
 * active-and-interactable check.
 */
#include "engine/ui/Button.h"

#include "engine/ui/UIEventFields.h"

namespace eng {

MR_DEFINE_TYPE(Button, m_OnClick)

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace eng
