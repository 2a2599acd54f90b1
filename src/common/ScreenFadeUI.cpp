/*
 * Pulls the fade progress into the canvas group on every Update. Without a fade manager the group
 * keeps its last values.
 */
#include "src/common/ScreenFadeUI.h"

#include "engine/serialize/Reflect.h"
#include "src/common/FadeManager.h"

namespace Common::FadeManagment {

MR_DEFINE_TYPE(ScreenFadeUI, m_CanvasGroup, m_IsBlockTouch)

void ScreenFadeUI::Awake() {
    if (!m_CanvasGroup) return;
    // Starts clear; the first Update replaces this with the manager's actual progress.
    m_CanvasGroup->SetAlpha(0.0f);
    m_CanvasGroup->SetBlocksRaycasts(m_IsBlockTouch);
}

void ScreenFadeUI::Update() {
    FadeManager* fade = FadeManager::Instance();
    if (!m_CanvasGroup || !fade) return;
    float progress = fade->Progress();
    m_CanvasGroup->SetAlpha(progress);
    m_CanvasGroup->SetBlocksRaycasts(m_IsBlockTouch && progress > 0.0f);
}

}  // namespace Common::FadeManagment
