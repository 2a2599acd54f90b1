/*
 * Fills the debug menu with controls for reloading the scene, picking a stage and changing the
 * player's monster. Start builds the widgets once, and their callbacks do the rest. Slider setters
 * only store a pending choice in the m_temp fields; the button beside each slider passes it to the
 * game. Opening or closing the menu refreshes the sliders from the running game, which replaces
 * choices that were not yet applied.
 */
#include "src/debug/DebugOption.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Slider.h"
#include "src/common/FadeManager.h"
#include "src/debug/DebugAccess.h"
#include "src/debug/DebugButton.h"
#include "src/debug/DebugIntSlider.h"
#include "src/debug/DebugMenu.h"
#include "src/debug/DebugToggle.h"
#include "src/game/GameManager.h"
#include "src/game/GameParam.h"
#include "src/stage/StageManager.h"
#include "src/units/PlayerGroup.h"
#include "src/util/ComponentExtension.h"
#include "src/util/SceneObjectExtension.h"

#include <fmt/format.h>

namespace Debugs {

MR_DEFINE_TYPE(DebugOption)

namespace {

// The running player group's status, or null without a game manager, stage or group.
const Player::StatusData* CurrentStatus() {
    // Looked up afresh on each call and not cached, so a slider callback does not hold on to a
    // stage or group that has gone.
    GameManager* gm = GameManager::Instance();
    StageManager* stage = gm ? gm->Stage() : nullptr;
    PlayerGroup* group = stage ? stage->GetPlayerGroup() : nullptr;
    return group ? group->CurrentStatusData() : nullptr;
}

PlayerGroup* CurrentPlayerGroup() {
    GameManager* gm = GameManager::Instance();
    StageManager* stage = gm ? gm->Stage() : nullptr;
    return stage ? stage->GetPlayerGroup() : nullptr;
}

}  // namespace

std::string DebugOption::ChangeLabel(const std::string& value) {
    return fmt::format("Change <color=\"black\"><u>{0}</u></color>", value);
}

std::string DebugOption::MonsterTypeName(GameDefine::PlayerMonsterType monsterType) {
    switch (monsterType) {
        case GameDefine::PlayerMonsterType::Egg:
            return "Egg";
        case GameDefine::PlayerMonsterType::Dragon:
            return "Dragon";
        case GameDefine::PlayerMonsterType::HermitCrab:
            return "HermitCrab";
        case GameDefine::PlayerMonsterType::Max:
            return "Max";
    }
    // The switch has no default, so a value that matches no case ends up here and is shown as its
    // number.
    return std::to_string(static_cast<int>(monsterType));
}

void DebugOption::Start() {
    DebugMenu* menu = DebugMenu::Instance();
    if (!menu) return;
    // Players never see the menu: without developer access its canvas stays off and nothing is built.
    if (!DebugAccess::IsEnabled()) {
        SceneObjectExtension::SetSceneObjectActive(menu->gameObject(), false);
        return;
    }

    // The menu-button row: the button, a spacer shown while closed, the "Hide menu button" toggle.
    menu->BeginHorizontalLayoutGroup();
    m_DebugMenuButton = menu->AddButton("Debug Menu", [this] { OnClickDebugMenu(); });
    if (m_DebugMenuButton)
        m_DebugMenuButtonCanvasGroup = ComponentExtension::SafeGetComponent<eng::CanvasGroup>(m_DebugMenuButton.get());
    m_HideDebugMenuSpace = menu->AddSpace();
    m_HideDebugMenuToggle = menu->AddToggle(
        "Hide menu button",
        [this] {
            const eng::CanvasGroup* group = m_DebugMenuButtonCanvasGroup.get();
            // The canvas group's alpha is itself the state, so no separate flag can disagree with
            // it. A missing group reads as not hidden.
            return group && group->alpha() <= 0.0f;
        },
        [this](bool isOn) {
            if (eng::CanvasGroup* group = m_DebugMenuButtonCanvasGroup.get()) group->SetAlpha(isOn ? 0.0f : 1.0f);
        });
    // The menu starts closed, so this matches what ApplyOpen(false) sets: spacer on, toggle off.
    ComponentExtension::SetSceneObjectActive(m_HideDebugMenuToggle.get(), false);
    menu->EndLayoutGroup();

    // The contents, shown only while the menu is open.
    eng::VerticalLayoutGroup* content = menu->BeginVerticalLayoutGroup();
    // Keeping the container's object lets one call show or hide everything built inside it.
    m_Content = content ? content->gameObject() : nullptr;
    menu->AddButton("Reload scene (Experimental)", [this] { OnClickReloadScene(); });

    menu->BeginHorizontalLayoutGroup();
    const GameParam* param = GameParam::Instance();
    // Without a GameParam the range is 1 to 1. OnClickDebugMenu sets the upper end again on each
    // click, so a stage count that becomes known later is still picked up.
    m_StageIdSlider = menu->AddIntSlider(
        "StageId",
        [] {
            const GameParam* p = GameParam::Instance();
            return p ? p->CurrentStage() : 1;
        },
        [this](int value) { m_tempStageId = value; }, 1, param ? param->StageMax() : 1);
    menu->AddButton("GO!", [this] { OnClickStageGo(); });
    menu->EndLayoutGroup();

    menu->BeginHorizontalLayoutGroup();
    m_PlayerMonsterTypeSlider = menu->AddIntSlider(
        "MonsterType",
        [] {
            const Player::StatusData* status = CurrentStatus();
            return status && GameManager::Instance() ? static_cast<int>(status->MonsterType()) : 1;
        },
        [this](int value) {
            m_tempSelectPlayerMonsterType = static_cast<GameDefine::PlayerMonsterType>(value);
            // The button is created after this slider, so the reference is still null if the
            // setter runs during AddIntSlider. The stored type is then used for the button's first
            // label.
            if (DebugButton* button = m_PlayerMonsterTypeChangeButton.get())
                button->UpdateText(ChangeLabel(MonsterTypeName(m_tempSelectPlayerMonsterType)));
        },
        1, 3);
    m_PlayerMonsterTypeChangeButton = menu->AddButton(ChangeLabel(MonsterTypeName(m_tempSelectPlayerMonsterType)),
                                                      [this] { OnClickMonsterTypeChange(); });
    menu->EndLayoutGroup();

    menu->BeginHorizontalLayoutGroup();
    // The range 0 to 0 is a placeholder, since the limits depend on the running monster.
    // SetStepSliderRange fills them in when the menu button is clicked.
    m_PlayerMonsterStepSlider = menu->AddIntSlider(
        "MonsterStep",
        [] {
            const Player::StatusData* status = CurrentStatus();
            return status && GameManager::Instance() ? status->Step() : 0;
        },
        [this](int value) {
            m_tempSelectPlayerStep = value;
            if (DebugButton* button = m_PlayerMonsterStepChangeButton.get())
                button->UpdateText(ChangeLabel(std::to_string(value)));
        },
        0, 0);
    m_PlayerMonsterStepChangeButton =
        menu->AddButton(ChangeLabel(std::to_string(m_tempSelectPlayerStep)), [this] { OnClickMonsterStepChange(); });
    menu->EndLayoutGroup();

    // Closes the vertical content group. Each Begin call in this method needs its own
    // EndLayoutGroup, or later widgets would land in the wrong container.
    menu->EndLayoutGroup();
    // Hidden only after everything is built, to agree with the closed state the menu starts in.
    SceneObjectExtension::SetSceneObjectActive(m_Content.get(), false);
}

// Keeps the spacer opposite to the toggle and the contents, so one of the two fills the place
// beside the menu button in either state. Pass it the result of ToggleOpen so that these objects
// follow the menu.
void DebugOption::ApplyOpen(bool isOpen) {
    ComponentExtension::SetSceneObjectActive(m_HideDebugMenuSpace.get(), !isOpen);
    ComponentExtension::SetSceneObjectActive(m_HideDebugMenuToggle.get(), isOpen);
    SceneObjectExtension::SetSceneObjectActive(m_Content.get(), isOpen);
}

void DebugOption::SetStepSliderRange() {
    const Player::StatusData* status = CurrentStatus();
    DebugIntSlider* slider = m_PlayerMonsterStepSlider.get();
    // Without a status or slider the earlier range stays as it is.
    if (!status || !slider || !slider->Slider()) return;
    slider->Slider()->SetMinValue(static_cast<float>(status->MinStep()));
    slider->Slider()->SetMaxValue(static_cast<float>(status->MaxStep()));
}

// Runs on closing as well as on opening. The sliders are refreshed before the menu is toggled, so
// the contents already hold current values when they appear.
void DebugOption::OnClickDebugMenu() {
    if (DebugIntSlider* slider = m_StageIdSlider.get()) {
        if (const GameParam* param = GameParam::Instance(); param && slider->Slider())
            slider->Slider()->SetMaxValue(static_cast<float>(param->StageMax()));
        slider->UpdateValue(true);
    }
    if (DebugIntSlider* slider = m_PlayerMonsterTypeSlider.get()) slider->UpdateValue(true);
    // The limits go in before the value is refreshed, so the step is shown against the current
    // monster's range and not the placeholder.
    if (GameManager::Instance()) SetStepSliderRange();
    if (DebugIntSlider* slider = m_PlayerMonsterStepSlider.get()) slider->UpdateValue(true);
    DebugMenu* menu = DebugMenu::Instance();
    if (!menu) return;
    ApplyOpen(menu->ToggleOpen());
}

void DebugOption::OnClickStageGo() {
    if (GameParam* param = GameParam::Instance()) {
        // Stored before the reload, so the stage number and the debug mark are already set when
        // the scene loads again.
        param->SetCurrentStage(m_tempStageId);
        param->SetIsDebugStage(true);
    }
    ReloadScene();
}

void DebugOption::OnClickReloadScene() {
    ReloadScene();
}

void DebugOption::ReloadScene() {
    // ToggleOpen flips the state and does not force it closed. Both buttons that lead here sit in
    // the contents, which show only while the menu is open, so the flip closes it.
    if (DebugMenu* menu = DebugMenu::Instance()) ApplyOpen(menu->ToggleOpen());
    if (auto* fade = Common::FadeManagment::FadeManager::Instance()) fade->StartFade(1.0f);
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    // Loading the active scene by its own name restarts it. With no active scene nothing is
    // loaded, though the menu has been toggled and the fade requested by then.
    if (scene) eng::SceneManager::LoadScene(scene->name());
}

void DebugOption::OnClickMonsterTypeChange() {
    if (!GameManager::Instance()) return;
    if (PlayerGroup* group = CurrentPlayerGroup()) group->SetUseMonster(m_tempSelectPlayerMonsterType, m_tempSelectPlayerStep);
    // Comes after SetUseMonster, so the limits are read from the group's status once the change
    // has been requested. The refresh below then replaces the pending step with the one the status
    // reports.
    SetStepSliderRange();
    if (DebugIntSlider* slider = m_PlayerMonsterStepSlider.get()) slider->UpdateValue(true);
}

void DebugOption::OnClickMonsterStepChange() {
    if (!GameManager::Instance()) return;
    // Sends the pending type along with the step, so a type picked on the other slider but not yet
    // applied takes effect here too.
    if (PlayerGroup* group = CurrentPlayerGroup()) group->SetUseMonster(m_tempSelectPlayerMonsterType, m_tempSelectPlayerStep);
}

}  // namespace Debugs
