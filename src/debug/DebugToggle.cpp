/*
 * Keeps a toggle, its tint and a bound bool in step. A user's click and a differing bound value
 * both arrive at OnValueChanged, which tints the image and calls the setter.
 */
#include "src/debug/DebugToggle.h"

#include "engine/serialize/Reflect.h"

namespace Debugs {

MR_DEFINE_TYPE(DebugToggle, m_Text, m_Toggle, m_Image, m_OffColor, m_OnColor)

void DebugToggle::Init(const std::string& title, std::function<bool()> getter, std::function<void(bool)> setter) {
    if (m_Text) m_Text->SetText(title);
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    if (m_Toggle) m_Toggle->onValueChanged().AddListener(this, &DebugToggle::OnValueChanged);
    // Comes after AddListener so a change is reported, and is forced so the image gets its tint
    // even when the toggle already matches.
    UpdateValue(true);
}

void DebugToggle::UpdateValue(bool isForceUpdate) {
    if (!m_Toggle) return;
    // Without a getter the toggle is compared with itself, so just a forced update has an effect.
    bool v = m_Getter ? m_Getter() : m_Toggle->isOn();
    if (m_Toggle->isOn() != v)
        m_Toggle->SetIsOn(v);  // the toggle reports the change to OnValueChanged
    else if (isForceUpdate)
        OnValueChanged(v);
}

void DebugToggle::OnValueChanged(bool value) {
    if (m_Image) m_Image->SetColor(value ? m_OnColor : m_OffColor);
    if (m_Setter) m_Setter(value);
}

void DebugToggle::OnDestroy() {
    if (m_Toggle) m_Toggle->onValueChanged().RemoveListener(this, &DebugToggle::OnValueChanged);
}

}  // namespace Debugs
