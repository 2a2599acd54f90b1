#pragma once
// eng::Button: a control that raises onClick when a press that began on it ends on it (and was not
// dragged), while it is interactable. onClick is wired in code (AddListener) or in files
// ("m_OnClick": persistent calls).
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
    MR_TYPE(Button, Selectable)

    UIEvent<>& onClick() { return m_OnClick; }
    // Clicks the button as a press would (nothing happens when it is not active and interactable).
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    UIEvent<> m_OnClick;
};

}  // namespace eng
