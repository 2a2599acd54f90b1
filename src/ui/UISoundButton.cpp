/*
 * Connects one button to the sound setting held by GameSounds. The choice is not stored here:
 * Refresh reads it back from GameSounds at Start and after each press.
 */
#include "src/ui/UISoundButton.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/common/GameSounds.h"

MR_DEFINE_TYPE(UISoundButton, m_Button, m_Label)

void UISoundButton::Awake() {
    if (eng::Button* button = m_Button.get()) {
        button->onClick().AddListener(this, &UISoundButton::OnClick);
        // Remembered so that OnDestroy removes the listener from the very button it was added to.
        m_ListenedButton = button;
    }
}

void UISoundButton::Start() {
    Refresh();
}

void UISoundButton::OnDestroy() {
    if (eng::Button* button = m_ListenedButton.get()) button->onClick().RemoveListener(this, &UISoundButton::OnClick);
    m_ListenedButton = nullptr;
}

std::string UISoundButton::LabelText(bool isSoundOn) {
    return isSoundOn ? "SOUND ON" : "SOUND OFF";
}

void UISoundButton::OnClick() {
    GameSounds* sounds = GameSounds::Instance();
    if (!sounds) return;
    // Taken once before any change: asking again after switching on would make the second test
    // switch the sound off.
    const bool on = !sounds->IsSoundOn();
    if (on) sounds->SetSoundOn(true);
    sounds->PlayTap();  // heard when the sound has just come on, silent when it is going off
    if (!on) sounds->SetSoundOn(false);
    Refresh();
}

void UISoundButton::Refresh() {
    const GameSounds* sounds = GameSounds::Instance();
    // Without a GameSounds instance the label reads as on.
    if (eng::Text* label = m_Label.get()) label->SetText(LabelText(!sounds || sounds->IsSoundOn()));
}
