/*
 * Holds an edited string and mirrors it into a text component and a placeholder. Activation,
 * deactivation and disabling keep the field's own focus flag in step with the UI system's focused
 * field. Typed input is decoded to code points, filtered and passed back through SetText, which
 * refreshes the label before it tells listeners.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventFields.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"

namespace eng {

MR_DEFINE_TYPE(InputField, m_TextComponent, m_Placeholder, m_ContentType, m_CharacterLimit, m_Text,
               m_OnValueChanged, m_OnEndEdit)

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Disabling drops the focus without raising onEndEdit. The system's pointer is cleared only if
    // it still names this field, so another field keeps its focus.
    if (m_Focused) {
        m_Focused = false;
        if (UISystem* ui = UISystem::Current(); ui && ui->focusedInputField() == this) ui->SetFocusedInputField(nullptr);
    }
    Selectable::OnDisable();
}

void InputField::SetText(std::string text) {
    if (m_Text == text) return;
    m_Text = std::move(text);
    UpdateLabel();
    m_OnValueChanged.Invoke(m_Text);
}

void InputField::SetTextWithoutNotify(std::string text) {
    m_Text = std::move(text);
    UpdateLabel();
}

void InputField::SetTextComponent(Text* t) {
    m_TextComponent = t;
    UpdateLabel();
}
void InputField::SetPlaceholder(Graphic* g) {
    m_Placeholder = g;
    UpdateLabel();
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UISystem* ui = UISystem::Current();
    // The previous field ends its edit first, so its onEndEdit runs before this field takes the
    // focus.
    if (ui && ui->focusedInputField() && ui->focusedInputField() != this) ui->focusedInputField()->DeactivateInputField();
    m_Focused = true;
    if (ui) ui->SetFocusedInputField(this);
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!m_Focused) return;
    m_Focused = false;
    if (UISystem* ui = UISystem::Current(); ui && ui->focusedInputField() == this) ui->SetFocusedInputField(nullptr);
    UpdateLabel();
    m_OnEndEdit.Invoke(m_Text);
}

bool InputField::Accepts(const std::u32string& cur, char32_t c) const {
    if (c < 0x20 || c == 0x7F) return false;
    switch (m_ContentType) {
        case ContentType::IntegerNumber:
            if (c >= U'0' && c <= U'9') return true;
            return c == U'-' && cur.empty();
        case ContentType::DecimalNumber:
            if (c >= U'0' && c <= U'9') return true;
            if (c == U'-') return cur.empty();
            if (c == U'.') return cur.find(U'.') == std::u32string::npos;
            return false;
        case ContentType::Standard:
        default:
            return true;
    }
}

void InputField::AppendText(std::string_view utf8) {
    if (!m_Focused) return;
    std::u32string cur = Utf8::Decode(m_Text);
    bool changed = false;
    // Each character is checked against the text built so far: "1.2.3" put into an empty decimal
    // field becomes "1.23". Refused characters are skipped, while the limit, counted in code
    // points, ends the loop.
    for (char32_t c : Utf8::Decode(utf8)) {
        if (m_CharacterLimit > 0 && static_cast<int>(cur.size()) >= m_CharacterLimit) break;
        if (!Accepts(cur, c)) continue;
        cur.push_back(c);
        changed = true;
    }
    if (changed) SetText(Utf8::Encode(cur));
}

void InputField::Backspace() {
    if (!m_Focused || m_Text.empty()) return;
    std::u32string cur = Utf8::Decode(m_Text);
    // Working on code points removes a whole character where dropping a byte could split a UTF-8
    // sequence.
    cur.pop_back();
    SetText(Utf8::Encode(cur));
}

void InputField::UpdateLabel() {
    // The caret bar goes only into the shown text, not into m_Text or the events.
    if (Text* t = m_TextComponent.get()) t->SetText(m_Focused ? m_Text + "|" : m_Text);
    if (Graphic* p = m_Placeholder.get()) p->SetEnabled(m_Text.empty() && !m_Focused);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

}  // namespace eng
