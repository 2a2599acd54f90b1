#pragma once
// Panel: a board across the road that changes the player group once when a player unit runs through
// it (attribute, experience and rise-and-fall panels). The board, its two posts and any width-following
// parts are sized by SetWidth; the visible parts are hidden once the panel has acted; the board is
// tinted through per-renderer property blocks so every panel keeps sharing its material.
//
// Contacts come from the panel's hit area. A contact is accepted while the panel is active and not yet
// hit; without m_IsEnableManyHit the first accepted contact marks the panel hit before the panel looks
// at what touched it. The kind-specific Hit then asks the touching player whether the panel acts
// (Player::CheckStageObjectProcessing) and applies it through the player.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/stage/StageObjectBase.h"

#include <memory>
#include <vector>

namespace eng {
class RectTransform;
class Renderer;
}  // namespace eng
namespace Mat {
class MaterialParametersChanger;
}
class HitArea;

class Panel : public StageObjectBase {
    MR_TYPE(Panel, StageObjectBase)

    // The shader property id of "_BaseColor".
    static const int COLOR_PROPERTY_ID;

    Panel();
    ~Panel() override;

    // The base step, then one colour changer per tinted renderer, then the hit-area subscription.
    void Awake() override;
    // Unsubscribes from the hit area when it still exists.
    void OnDestroy() override;

    // Arms (true) or disarms (false) the panel and its hit area; the hit area forgets what it held.
    void SetActive(bool isActive) override;

    // What the panel does to the touching object (hitTarget is a transform, hitPoint the contact point).
    virtual void Hit(eng::Transform* hitTarget, eng::Vector3 hitPoint) = 0;

    // Moves the panel to `center` (world) and sizes it to `width`: the board's x scale, the posts at
    // ±width / 2, the width of every width-following rectangle and the x scale of every width-following
    // transform.
    void SetWidth(const eng::Vector3& center, float width);
    // Shows (false) or hides (true) the panel's visible parts.
    void HideElements(bool isHide);
    // Whether the visible parts are hidden (the panel has acted).
    bool IsElementsHidden() const { return m_IsElementsHidden; }

    // Raised with the panel after each contact that passed the panel's own checks.
    eng::Event<void(Panel*)> OnHitEvent;

protected:
    // Tints every colour target (8 bits per channel).
    void SetColor(const eng::Color32& color);

private:
    void OnHit(eng::Transform* hitTarget, eng::Vector3 hitPoint);

    bool m_IsEnableManyHit = false;
    bool m_IsElementsHidden = false;
    eng::Ref<eng::Transform> m_CenterObj;
    eng::Ref<eng::Transform> m_LeftObj;
    eng::Ref<eng::Transform> m_RightObj;
    eng::Ref<HitArea> m_HitArea;
    std::vector<eng::Ref<eng::RectTransform>> m_WidthSyncRectList;
    std::vector<eng::Ref<eng::Transform>> m_WidthSyncTransformList;
    std::vector<eng::Ref<eng::Renderer>> m_ColorChangeTargetRendererList;
    std::vector<eng::Ref<eng::GameObject>> m_ActiveSyncObjectList;

    std::vector<std::unique_ptr<Mat::MaterialParametersChanger>> m_ColorChangerList;
};
