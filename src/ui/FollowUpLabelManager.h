#pragma once
// FollowUpLabelManager: hands out world follow-up labels from a pool of one label template and takes
// them back. Taken labels are placed under m_target and face m_LookAtTarget. The game manager uses the
// whole-set operations at fixed points of a play: refresh the values after the stage is built, re-sort
// and snap when the title shows, hide when the result staging starts.
//
//   FollowUpLabel* label = nullptr;
//   if (manager->TryGetLabel(label)) { label->Init(target, texts); ... manager->Release(label); }
#include "engine/core/Object.h"
#include "src/common/SingletonComponent.h"
#include "src/util/ObjectPool.h"

#include <memory>
#include <optional>

namespace eng {
class Prefab;
class Transform;
}  // namespace eng
class FollowUpLabel;

class FollowUpLabelManager : public SingletonComponent<FollowUpLabelManager> {
    MR_TYPE(FollowUpLabelManager, SingletonComponent<FollowUpLabelManager>)

    // The base step, then the pool over the label template.
    void Awake() override;

    // A label placed under m_target (its local values kept), facing m_LookAtTarget and active; false
    // (and null) when labels are not permitted or none can be made.
    bool TryGetLabel(FollowUpLabel*& label);
    // Gives a label back to the pool and deactivates it (it stays under m_target).
    void Release(FollowUpLabel* target);

    // Whole-set operations over the labels handed out, in the order they were taken.
    // Sibling order reversed: the label taken first ends up last (drawn over the later ones).
    void ActiveLabelsSort();
    void ActiveLabelsForceUpdateValue();
    void ActiveLabelsForceFollowUp();
    void ActiveLabelsSetDisplay(bool isDisplay);

    // The pool (none when the template is missing).
    const ObjectPool<FollowUpLabel>* Pool() const { return m_Pool ? &*m_Pool : nullptr; }

    // When false no label is handed out.
    bool UsagePermission = true;

private:
    std::shared_ptr<eng::Prefab> m_FollowUpLabelPrefab;
    eng::Ref<eng::Transform> m_target;
    eng::Ref<eng::Transform> m_LookAtTarget;
    std::optional<ObjectPool<FollowUpLabel>> m_Pool;
};
