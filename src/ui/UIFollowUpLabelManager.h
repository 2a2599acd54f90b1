#pragma once
// UIFollowUpLabelManager: hands out canvas follow-up labels from a pool of one label template and takes
// them back. Taken labels are placed under m_target and told the camera that sees their targets and
// the canvas they live on.
#include "engine/core/Object.h"
#include "src/common/SingletonComponent.h"
#include "src/util/ObjectPool.h"

#include <memory>
#include <optional>

namespace eng {
class Camera;
class Canvas;
class Prefab;
class Transform;
}  // namespace eng
class UIFollowUpLabel;

class UIFollowUpLabelManager : public SingletonComponent<UIFollowUpLabelManager> {
    MR_TYPE(UIFollowUpLabelManager, SingletonComponent<UIFollowUpLabelManager>)

    // The base step, then the pool over the label template.
    void Awake() override;

    // A label placed under m_target (its local values kept), given the camera and canvas, and active;
    // false (and null) when labels are not permitted or none can be made.
    bool TryGetLabel(UIFollowUpLabel*& label);
    // Gives a label back to the pool and deactivates it (it stays under m_target).
    void Release(UIFollowUpLabel* target);
    // Sibling order reversed over the labels handed out: the label taken first is drawn over the rest.
    void ActiveLabelsSort();
    // Snaps every label handed out to its target.
    void ActiveLabelsForceFollowUp();

    // The pool (none when the template is missing).
    const ObjectPool<UIFollowUpLabel>* Pool() const { return m_Pool ? &*m_Pool : nullptr; }

    // When false no label is handed out.
    bool UsagePermission = true;

private:
    std::shared_ptr<eng::Prefab> m_UiFollowUpLabelPrefab;
    eng::Ref<eng::Transform> m_target;
    eng::Ref<eng::Camera> m_Camera;
    eng::Ref<eng::Canvas> m_Canvas;
    std::optional<ObjectPool<UIFollowUpLabel>> m_Pool;
};
