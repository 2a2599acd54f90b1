/*
 * Forwards clicks of a UI button to a stored action. Init adds the listener and OnDestroy removes
 * it, so the button keeps no callback into a destroyed component.
 */
#include "src/debug/DebugButton.h"

#include "engine/serialize/Reflect.h"

namespace Debugs {

MR_DEFINE_TYPE(DebugButton, m_Text, m_Button)

void DebugButton::Init(const std::string& title, std::function<void()> onClick) {
    UpdateText(title);
    m_OnClick = std::move(onClick);
    if (m_Button) m_Button->onClick().AddListener(this, &DebugButton::OnClick);
}

void DebugButton::UpdateText(const std::string& text) {
    if (m_Text) m_Text->SetText(text);
}

void DebugButton::OnClick() {
    // Without an action the click does nothing.
    if (m_OnClick) m_OnClick();
}

void DebugButton::OnDestroy() {
    if (m_Button) m_Button->onClick().RemoveListener(this, &DebugButton::OnClick);
}

}  // namespace Debugs
