#pragma once
// DebugOption: fills the debug menu with the game's testing controls, once, before its first frame:
// the "Debug Menu" button that opens and closes the menu (and a toggle that makes that button
// invisible while it stays tappable), a scene reload, a stage picker that jumps to any stage ("GO!"
// plays it and records it as the saved stage), and pickers that switch the running player group's
// monster type and evolution step. Without developer access (DebugAccess: --debug, ?debug on the web,
// or a debug build) it builds nothing and switches the menu's canvas off, so players never see it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "src/common/GameDefine.h"

#include <string>

namespace eng {
class CanvasGroup;
class LayoutElement;
}  // namespace eng

namespace Debugs {

class DebugButton;
class DebugIntSlider;
class DebugToggle;

class DebugOption : public eng::Component {
    MR_TYPE(DebugOption, eng::Component)

    // Builds the menu's entries (the menu starts closed).
    void Start() override;

    // The widget actions, public for tests and scene wiring.
    // Opens or closes the menu after refreshing the pickers from the live values.
    void OnClickDebugMenu();
    // Plays the chosen stage: it becomes the current stage, marked as the debug choice, and the scene
    // is reloaded.
    void OnClickStageGo();
    // Reloads the scene (the menu closes and the screen starts covering).
    void OnClickReloadScene();
    // Switch the player group to the chosen type and step.
    void OnClickMonsterTypeChange();
    void OnClickMonsterStepChange();

    // The label of the apply buttons for a chosen value ("Change <color="black"><u>Dragon</u></color>").
    static std::string ChangeLabel(const std::string& value);
    // The member name of a monster type ("Egg", "Dragon", ...), or its number when it names none.
    static std::string MonsterTypeName(GameDefine::PlayerMonsterType monsterType);

    // The chosen values and the widgets, for tests.
    int TempStageId() const { return m_tempStageId; }
    GameDefine::PlayerMonsterType TempSelectPlayerMonsterType() const { return m_tempSelectPlayerMonsterType; }
    int TempSelectPlayerStep() const { return m_tempSelectPlayerStep; }
    DebugButton* MenuButton() const { return m_DebugMenuButton.get(); }
    DebugToggle* HideDebugMenuToggle() const { return m_HideDebugMenuToggle.get(); }
    eng::LayoutElement* HideDebugMenuSpace() const { return m_HideDebugMenuSpace.get(); }
    eng::GameObject* Content() const { return m_Content.get(); }
    DebugIntSlider* StageIdSlider() const { return m_StageIdSlider.get(); }
    DebugIntSlider* PlayerMonsterTypeSlider() const { return m_PlayerMonsterTypeSlider.get(); }
    DebugIntSlider* PlayerMonsterStepSlider() const { return m_PlayerMonsterStepSlider.get(); }
    DebugButton* PlayerMonsterTypeChangeButton() const { return m_PlayerMonsterTypeChangeButton.get(); }
    DebugButton* PlayerMonsterStepChangeButton() const { return m_PlayerMonsterStepChangeButton.get(); }

private:
    // Shows the entries of an open menu (or of a closed one).
    void ApplyOpen(bool isOpen);
    // Closes the menu, starts covering the screen and reloads the active scene.
    void ReloadScene();
    void SetStepSliderRange();

    eng::Ref<eng::LayoutElement> m_HideDebugMenuSpace;
    eng::Ref<DebugToggle> m_HideDebugMenuToggle;
    eng::Ref<eng::GameObject> m_Content;
    int m_tempStageId = 1;
    GameDefine::PlayerMonsterType m_tempSelectPlayerMonsterType = GameDefine::PlayerMonsterType::Egg;
    int m_tempSelectPlayerStep = 0;
    eng::Ref<DebugIntSlider> m_StageIdSlider;
    eng::Ref<DebugIntSlider> m_PlayerMonsterTypeSlider;
    eng::Ref<DebugIntSlider> m_PlayerMonsterStepSlider;
    eng::Ref<DebugButton> m_PlayerMonsterTypeChangeButton;
    eng::Ref<DebugButton> m_PlayerMonsterStepChangeButton;
    eng::Ref<DebugButton> m_DebugMenuButton;
    eng::Ref<eng::CanvasGroup> m_DebugMenuButtonCanvasGroup;
};

}  // namespace Debugs
