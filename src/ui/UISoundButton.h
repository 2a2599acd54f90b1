#pragma once
// UISoundButton: the title's settings button. A press clicks, turns the game's sound on or off (kept in
// the settings file by GameSounds) and the label shows the new choice ("SOUND ON" / "SOUND OFF").
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class Button;
class Text;
}  // namespace eng

class UISoundButton : public eng::Component {
    MR_TYPE(UISoundButton, eng::Component)

    // Listens to the button.
    void Awake() override;
    // Shows the current choice.
    void Start() override;
    // Stops listening.
    void OnDestroy() override;

    // The press: click, switch the sound, show it.
    void OnClick();
    // The label for a choice.
    static std::string LabelText(bool isSoundOn);

private:
    void Refresh();

    eng::Ref<eng::Button> m_Button;
    eng::Ref<eng::Text> m_Label;
    eng::Ref<eng::Button> m_ListenedButton;
};
