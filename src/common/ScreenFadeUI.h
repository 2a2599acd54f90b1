#pragma once
// ScreenFadeUI: the full-screen cover on a canvas. Its canvas group's opacity follows the fade manager's
// progress every frame; with m_IsBlockTouch the cover swallows touches whenever it is not fully clear
// (even when nearly transparent).
#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace Common::FadeManagment {

class ScreenFadeUI : public eng::Component {
    MR_TYPE(ScreenFadeUI, eng::Component)

    void Awake() override;
    void Update() override;

private:
    eng::Ref<eng::CanvasGroup> m_CanvasGroup;
    bool m_IsBlockTouch = false;
};

}  // namespace Common::FadeManagment
