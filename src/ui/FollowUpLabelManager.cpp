/*
 * Lends labels from an object pool and takes them back. Awake has to run first because it builds
 * the pool; until then TryGetLabel fails and the whole-set operations return at once. A label
 * leaves through TryGetLabel, which aims, parents and activates it, and comes back through
 * Release. The whole-set operations walk the pool's active list.
 */
#include "src/ui/FollowUpLabelManager.h"

#include "engine/core/Log.h"
#include "engine/resources/Asset.h"
#include "engine/serialize/Reflect.h"
#include "src/ui/FollowUpLabel.h"
#include "src/util/ComponentExtension.h"

#include <limits>

MR_DEFINE_TYPE(FollowUpLabelManager, m_FollowUpLabelPrefab, m_target, m_LookAtTarget, UsagePermission)

void FollowUpLabelManager::Awake() {
    SingletonComponent::Awake();
    eng::GameObject* root = m_FollowUpLabelPrefab ? m_FollowUpLabelPrefab->root() : nullptr;
    FollowUpLabel* prefab = root ? root->GetComponent<FollowUpLabel>() : nullptr;
    if (m_FollowUpLabelPrefab && !prefab)
        eng::Log::Warning("FollowUpLabelManager '{}': the label template has no FollowUpLabel; no labels",
                          gameObject()->name());
    // The pool is created even when prefab is null, so m_Pool alone does not tell whether labels
    // can be made; TryGetLabel also checks the instance it gets.
    m_Pool.emplace(prefab, std::numeric_limits<int>::max(), 0);
}

bool FollowUpLabelManager::TryGetLabel(FollowUpLabel*& label) {
    label = nullptr;
    // Turning UsagePermission off only stops new labels; those already handed out stay as they
    // are.
    if (!UsagePermission || !m_Pool) return false;
    FollowUpLabel* instance = m_Pool->GetInstance();
    if (!instance) return false;
    instance->SetLookAtTarget(m_LookAtTarget.get());
    instance->transform()->SetParent(m_target.get(), false);
    ComponentExtension::SetSceneObjectActive(instance, true);
    label = instance;
    return true;
}

void FollowUpLabelManager::Release(FollowUpLabel* target) {
    if (!target) return;
    if (m_Pool) m_Pool->Release(target);
    ComponentExtension::SetSceneObjectActive(target, false);
}

void FollowUpLabelManager::ActiveLabelsSort() {
    if (!m_Pool) return;
    const auto& list = m_Pool->ActiveList();
    const int n = static_cast<int>(list.size());
    // With three labels the first taken gets index 2, the second 1 and the third 0.
    for (int i = 0; i < n; ++i)
        if (FollowUpLabel* label = list[static_cast<size_t>(i)].get()) label->transform()->SetSiblingIndex(n - 1 - i);
}

void FollowUpLabelManager::ActiveLabelsForceUpdateValue() {
    if (!m_Pool) return;
    for (const eng::Ref<FollowUpLabel>& label : m_Pool->ActiveList())
        if (label) label->UpdateValue();
}

void FollowUpLabelManager::ActiveLabelsForceFollowUp() {
    if (!m_Pool) return;
    for (const eng::Ref<FollowUpLabel>& label : m_Pool->ActiveList())
        if (label) label->ForceFollowUp();
}

void FollowUpLabelManager::ActiveLabelsSetDisplay(bool isDisplay) {
    if (!m_Pool) return;
    for (const eng::Ref<FollowUpLabel>& label : m_Pool->ActiveList())
        if (label) label->SetDisplay(isDisplay);
}
