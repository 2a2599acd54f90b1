/*
 * Lends out label instances from a pool and takes them back. Awake builds the pool, so the other
 * methods do nothing useful before it. TryGetLabel configures an instance before activating it,
 * and Release returns and deactivates it. The two bulk methods walk the pool's active list.
 */
#include "src/ui/UIFollowUpLabelManager.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/resources/Asset.h"
#include "engine/serialize/Reflect.h"
#include "src/ui/UIFollowUpLabel.h"
#include "src/util/ComponentExtension.h"

#include <limits>

MR_DEFINE_TYPE(UIFollowUpLabelManager, m_UiFollowUpLabelPrefab, m_target, m_Camera, m_Canvas, UsagePermission)

void UIFollowUpLabelManager::Awake() {
    SingletonComponent::Awake();
    eng::GameObject* root = m_UiFollowUpLabelPrefab ? m_UiFollowUpLabelPrefab->root() : nullptr;
    UIFollowUpLabel* prefab = root ? root->GetComponent<UIFollowUpLabel>() : nullptr;
    // Only a template that is assigned but lacks the component is reported; an unassigned one
    // passes silently. The pool is created either way.
    if (m_UiFollowUpLabelPrefab && !prefab)
        eng::Log::Warning("UIFollowUpLabelManager '{}': the label template has no UIFollowUpLabel; no labels",
                          gameObject()->name());
    m_Pool.emplace(prefab, std::numeric_limits<int>::max(), 0);
}

bool UIFollowUpLabelManager::TryGetLabel(UIFollowUpLabel*& label) {
    label = nullptr;
    if (!UsagePermission || !m_Pool) return false;
    UIFollowUpLabel* instance = m_Pool->GetInstance();
    if (!instance) return false;
    instance->SetDisplayTarget(m_Camera.get(), m_Canvas.get());
    instance->transform()->SetParent(m_target.get(), false);
    ComponentExtension::SetSceneObjectActive(instance, true);
    label = instance;
    return true;
}

void UIFollowUpLabelManager::Release(UIFollowUpLabel* target) {
    // Null is accepted and ignored. Without a pool the label is still deactivated.
    if (!target) return;
    if (m_Pool) m_Pool->Release(target);
    ComponentExtension::SetSceneObjectActive(target, false);
}

void UIFollowUpLabelManager::ActiveLabelsSort() {
    if (!m_Pool) return;
    const auto& list = m_Pool->ActiveList();
    const int n = static_cast<int>(list.size());
    // With three labels, the first taken gets sibling index 2, the next 1 and the last 0. Later
    // siblings are drawn on top.
    for (int i = 0; i < n; ++i)
        if (UIFollowUpLabel* label = list[static_cast<size_t>(i)].get())
            label->transform()->SetSiblingIndex(n - 1 - i);
}

void UIFollowUpLabelManager::ActiveLabelsForceFollowUp() {
    if (!m_Pool) return;
    for (const eng::Ref<UIFollowUpLabel>& label : m_Pool->ActiveList())
        if (label) label->ForceFollowUp();
}
