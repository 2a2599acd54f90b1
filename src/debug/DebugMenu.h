#pragma once
// DebugMenu: the in-game developer menu, built from code at run time. Callers add widgets one after
// another (spaces, buttons, toggles, sliders) into the current container, and nest containers with
// Begin…/EndLayoutGroup like an immediate-mode layout stack:
//
//   DebugMenu* menu = DebugMenu::Instance();
//   menu->BeginHorizontalLayoutGroup();
//   menu->AddButton("GO!", [] { ... });
//   menu->AddIntSlider("StageId", getter, setter, 1, 10);
//   menu->EndLayoutGroup();
//
// Each widget is an instance of the template DebugParam lists for its kind.
#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "src/common/SingletonComponent.h"
#include "src/debug/DebugButton.h"
#include "src/debug/DebugFloatSlider.h"
#include "src/debug/DebugIntSlider.h"
#include "src/debug/DebugParam.h"
#include "src/debug/DebugToggle.h"

#include <functional>
#include <memory>
#include <string>

namespace Debugs {

class DebugMenu : public SingletonComponent<DebugMenu> {
    MR_TYPE(DebugMenu, SingletonComponent<DebugMenu>)

    void Awake() override;

    // A spacer (its layout element).
    eng::LayoutElement* AddSpace();
    DebugButton* AddButton(const std::string& title, std::function<void()> onClick);
    DebugToggle* AddToggle(const std::string& title, std::function<bool()> getter, std::function<void(bool)> setter);
    DebugIntSlider* AddIntSlider(const std::string& title, std::function<int()> getter,
                                 std::function<void(int)> setter, int min, int max);
    DebugFloatSlider* AddFloatSlider(const std::string& title, std::function<float()> getter,
                                     std::function<void(float)> setter, float min, float max);
    // Each makes a new container the current parent until EndLayoutGroup.
    eng::HorizontalLayoutGroup* BeginHorizontalLayoutGroup();
    eng::VerticalLayoutGroup* BeginVerticalLayoutGroup();
    eng::GridLayoutGroup* BeginGridLayoutGroup();
    // Back to the enclosing container (a warning when already at the top).
    void EndLayoutGroup();
    // Opens or closes the menu (background shown and catching touches while open); the new state.
    bool ToggleOpen();

    bool IsOpen() const { return m_IsOpen; }
    eng::Transform* CurrentParent() const { return m_CurrParent.get(); }

private:
    template <class T>
    T* CreateUI(DebugParam::UIType type);

    std::shared_ptr<DebugParam> m_DebugParam;
    eng::Ref<eng::CanvasGroup> m_BgCanvasGroup;
    eng::Ref<eng::Transform> m_TopTransform;
    bool m_IsOpen = false;
    eng::Ref<eng::Transform> m_CurrParent;
};

}  // namespace Debugs
