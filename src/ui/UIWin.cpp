/*
 * Runs the win screen from celebration to button press. Awake hides the button and subscribes to
 * the title's end and to the button, and DoShow starts the title, particles and sound together.
 * Only the title's EndEvent reveals the button, so the particles and sound do not delay it.
 * OnClick ends the celebration and starts the fade.
 */
#include "src/ui/UIWin.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"
#include "src/common/AudioManager.h"
#include "src/effects/ParticlePlayer.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"
#include "src/ui/UIResultTitle.h"
#include "src/util/ComponentExtension.h"

namespace {
using Common::AudioManagment::AudioManager;
using Common::AudioManagment::SEParam;
}  // namespace

MR_DEFINE_TYPE(UIWin, m_UiTitle, m_Button, m_ParticlePlayerList)
MR_UI_METHOD(UIWin, OnClick)

void UIWin::Awake() {
    if (UIResultTitle* title = m_UiTitle.get()) {
        // Clears the title's shown and ended flags, so the next Show can raise EndEvent.
        title->Init();
        title->EndEvent.Add(this, &UIWin::ShowButton);
        m_ListenedTitle = title;
    }
    if (eng::Button* button = m_Button.get()) {
        // The button stays hidden until ShowButton runs, so the title animation cannot be skipped
        // by a press.
        ComponentExtension::SetSceneObjectActive(button, false);
        button->onClick().AddListener(this, &UIWin::OnClick);
        m_ListenedButton = button;
    }
}

void UIWin::OnDestroy() {
    // Uses the references saved in Awake, so the handlers come off the same objects they were
    // added to.
    if (UIResultTitle* title = m_ListenedTitle.get()) title->EndEvent.Remove(this, &UIWin::ShowButton);
    if (eng::Button* button = m_ListenedButton.get()) button->onClick().RemoveListener(this, &UIWin::OnClick);
    m_ListenedTitle = nullptr;
    m_ListenedButton = nullptr;
}

void UIWin::ShowButton() {
    if (eng::Button* button = m_Button.get()) ComponentExtension::SetSceneObjectActive(button, true);
}

void UIWin::DoShow() {
    if (UIResultTitle* title = m_UiTitle.get()) title->Show();
    // Empty entries in the list are skipped.
    for (const eng::Ref<Effect::ParticlePlayer>& player : m_ParticlePlayerList)
        if (Effect::ParticlePlayer* p = player.get()) p->Play();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySE(SEParam::SEType::Win);
}

void UIWin::OnClick() {
    for (const eng::Ref<Effect::ParticlePlayer>& player : m_ParticlePlayerList)
        if (Effect::ParticlePlayer* p = player.get()) p->Stop();
    // The flag is set even if no alpha changer exists, so a press is still reported when there is
    // no fade.
    m_IsClicked = true;
    if (eng::Button* button = m_Button.get()) button->SetInteractable(false);
    if (UICanvasGroupAlphaChanger* changer = CanvasGroupAlphaChanger()) changer->StartFade(0.0f, CLICK_FADE_TIME);
}
