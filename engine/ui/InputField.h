#pragma once
// eng::InputField: a one-line text entry. A click focuses it; typed text (UISystem::InjectTextInput,
// fed by the platform) is appended, Backspace removes the last character, Return or a press elsewhere
// ends the edit and raises onEndEdit with the text. The text shows in `textComponent`; `placeholder`
// shows while the text is empty. Integer and decimal fields refuse other characters.
#include "engine/core/Object.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <string_view>

namespace eng {

class Graphic;
class Text;

class InputField : public Selectable, public IPointerClickHandler {
    MR_TYPE(InputField, Selectable)

    enum class ContentType { Standard = 0, IntegerNumber = 2, DecimalNumber = 3 };

    void OnEnable() override;
    void OnDisable() override;

    const std::string& text() const { return m_Text; }
    // Replaces the text; onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    Text* textComponent() const { return m_TextComponent.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return m_Placeholder.get(); }
    void SetPlaceholder(Graphic* g);
    ContentType contentType() const { return m_ContentType; }
    void SetContentType(ContentType t) { m_ContentType = t; }
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int n) { m_CharacterLimit = n; }
    UIEvent<std::string>& onValueChanged() { return m_OnValueChanged; }
    UIEvent<std::string>& onEndEdit() { return m_OnEndEdit; }

    bool isFocused() const { return m_Focused; }
    // Starts editing (keyboard input goes here).
    void ActivateInputField();
    // Ends editing: onEndEdit with the text (only when it was being edited).
    void DeactivateInputField();

    // Keyboard input while focused (the UI system calls these).
    void AppendText(std::string_view utf8);
    void Backspace();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    bool Accepts(const std::u32string& current, char32_t c) const;
    void UpdateLabel();

    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    ContentType m_ContentType = ContentType::Standard;
    int m_CharacterLimit = 0;
    std::string m_Text;
    UIEvent<std::string> m_OnValueChanged;
    UIEvent<std::string> m_OnEndEdit;
    bool m_Focused = false;
};

}  // namespace eng
