/*
 * Turns the start button's press into a flag that can be polled and a fade-out of the screen.
 */
#include "src/ui/UITitle.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"

MR_DEFINE_TYPE(UITitle, m_Button)
MR_UI_METHOD(UITitle, OnClick)

void UITitle::Awake() {
    if (eng::Button* button = m_Button.get()) {
        button->onClick().AddListener(this, &UITitle::OnClick);
        // Kept separately so that OnDestroy removes the listener from the button it was added to.
        m_ListenedButton = button;
    }
}

void UITitle::OnDestroy() {
    if (eng::Button* button = m_ListenedButton.get()) button->onClick().RemoveListener(this, &UITitle::OnClick);
    m_ListenedButton = nullptr;
}

void UITitle::OnClick() {
    m_IsClicked = true;
    // Prevents a second press from restarting the fade.
    if (eng::Button* button = m_Button.get()) button->SetInteractable(false);
    if (UICanvasGroupAlphaChanger* changer = CanvasGroupAlphaChanger()) changer->StartFade(0.0f, CLICK_FADE_TIME);
}
