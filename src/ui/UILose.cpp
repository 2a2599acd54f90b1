/*
 * Runs the lose screen from title animation to button press. Awake hides the button and subscribes
 * to the title's end, DoShow starts the animations, and the title's EndEvent then reveals the
 * button through ShowButton. OnClick records the press and starts the fade to alpha 0.
 */
#include "src/ui/UILose.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"
#include "src/ui/UIMaskableGraphicColorChanger.h"
#include "src/ui/UIResultTitle.h"
#include "src/util/ComponentExtension.h"

MR_DEFINE_TYPE(UILose, m_Bg, m_UiTitle, m_Button)
MR_UI_METHOD(UILose, OnClick)

void UILose::Awake() {
    if (UIResultTitle* title = m_UiTitle.get()) {
        title->Init();
        title->EndEvent.Add(this, &UILose::ShowButton);
        // Remembers the object actually subscribed to, so OnDestroy detaches from that one even if
        // m_UiTitle has since changed.
        m_ListenedTitle = title;
    }
    if (eng::Button* button = m_Button.get()) {
        ComponentExtension::SetSceneObjectActive(button, false);
        button->onClick().AddListener(this, &UILose::OnClick);
        m_ListenedButton = button;
    }
}

void UILose::OnDestroy() {
    if (UIResultTitle* title = m_ListenedTitle.get()) title->EndEvent.Remove(this, &UILose::ShowButton);
    if (eng::Button* button = m_ListenedButton.get()) button->onClick().RemoveListener(this, &UILose::OnClick);
    m_ListenedTitle = nullptr;
    m_ListenedButton = nullptr;
}

void UILose::ShowButton() {
    if (eng::Button* button = m_Button.get()) ComponentExtension::SetSceneObjectActive(button, true);
}

void UILose::DoShow() {
    if (UIMaskableGraphicColorChanger* bg = m_Bg.get()) {
        // Stopping and restoring the default colour first makes a repeated showing begin from the
        // same state.
        bg->ChangeStop();
        bg->DefaultColorReset();
        bg->ChangeStart();
    }
    if (UIResultTitle* title = m_UiTitle.get()) title->Show();
}

void UILose::OnClick() {
    m_IsClicked = true;
    // Blocks further presses while the screen fades out.
    if (eng::Button* button = m_Button.get()) button->SetInteractable(false);
    if (UICanvasGroupAlphaChanger* changer = CanvasGroupAlphaChanger()) changer->StartFade(0.0f, CLICK_FADE_TIME);
}
