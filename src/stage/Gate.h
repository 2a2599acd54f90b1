#pragma once
// Gate: an arch on the road that changes the player group once when a player unit runs through it
// (monster and spray gates). It works like a panel without the width handling: the same contact
// rules (accepted while active and not yet hit; without m_IsEnableManyHit the first accepted contact
// marks the gate hit), visible parts hidden once it has acted, and tinting through property blocks.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/stage/StageObjectBase.h"

#include <memory>
#include <vector>

namespace eng {
class Renderer;
}
namespace Mat {
class MaterialParametersChanger;
}
class HitArea;

class Gate : public StageObjectBase {
    MR_TYPE(Gate, StageObjectBase)

    // The shader property id of "_BaseColor".
    static const int COLOR_PROPERTY_ID;

    Gate();
    ~Gate() override;

    // The base step, then one colour changer per tinted renderer, then the hit-area subscription.
    void Awake() override;
    // Unsubscribes from the hit area when it still exists.
    void OnDestroy() override;

    // Arms (true) or disarms (false) the gate and its hit area; the hit area forgets what it held.
    void SetActive(bool isActive) override;

    // What the gate does to the touching object (hitTarget is a transform, hitPoint the contact point).
    virtual void Hit(eng::Transform* hitTarget, eng::Vector3 hitPoint) = 0;

    // Shows (false) or hides (true) the gate's visible parts.
    void HideElements(bool isHide);

    // Raised with the gate after each contact that passed the gate's own checks.
    eng::Event<void(Gate*)> OnHitEvent;

protected:
    // Tints every colour target (8 bits per channel).
    void SetColor(const eng::Color32& color);

private:
    void OnHit(eng::Transform* hitTarget, eng::Vector3 hitPoint);

    bool m_IsEnableManyHit = false;
    eng::Ref<HitArea> m_HitArea;
    std::vector<eng::Ref<eng::Renderer>> m_ColorChangeTargetRendererList;
    std::vector<eng::Ref<eng::GameObject>> m_ActiveSyncObjectList;

    std::vector<std::unique_ptr<Mat::MaterialParametersChanger>> m_ColorChangerList;
};
