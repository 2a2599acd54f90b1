#pragma once
// eng::Toggle: an on/off control. A click flips it; `graphic` (the check mark) is shown while on.
// SetIsOn notifies onValueChanged only when the value changes; SetIsOnWithoutNotify never does.
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
    MR_TYPE(Toggle, Selectable)

    void OnEnable() override;

    bool isOn() const { return m_IsOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Graphic* graphic() const { return m_Graphic.get(); }
    void SetGraphic(Graphic* g);
    UIEvent<bool>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();

    bool m_IsOn = true;
    Ref<Graphic> m_Graphic;
    UIEvent<bool> m_OnValueChanged;
};

}  // namespace eng
