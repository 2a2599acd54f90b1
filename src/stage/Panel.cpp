/*
 * Filters the contacts a hit area reports, hands accepted ones to the derived class's Hit, and
 * sizes, tints and hides the board's parts. Awake builds the colour changers and subscribes OnHit,
 * and OnDestroy takes the subscription back. OnHit relies on m_IsActive, set through SetActive,
 * and on the m_IsHit mark it leaves itself.
 */
#include "src/stage/Panel.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "src/combat/HitArea.h"
#include "src/effects/MaterialParametersChanger.h"

MR_DEFINE_TYPE(Panel, m_IsEnableManyHit, m_CenterObj, m_LeftObj, m_RightObj, m_HitArea, m_WidthSyncRectList,
               m_WidthSyncTransformList, m_ColorChangeTargetRendererList, m_ActiveSyncObjectList)

const int Panel::COLOR_PROPERTY_ID = eng::Shader::PropertyToID("_BaseColor");

// Constructor and destructor are defined here, where MaterialParametersChanger is a complete type,
// because the unique_ptr list must be able to delete its elements.
Panel::Panel() = default;
Panel::~Panel() = default;

void Panel::Awake() {
    StageObjectBase::Awake();
    // Starting from an empty list keeps a repeated Awake from doubling the changers.
    m_ColorChangerList.clear();
    m_ColorChangerList.reserve(m_ColorChangeTargetRendererList.size());
    for (const eng::Ref<eng::Renderer>& renderer : m_ColorChangeTargetRendererList)
        m_ColorChangerList.push_back(std::make_unique<Mat::MaterialParametersChanger>(
            renderer.get(), Mat::MaterialParametersChanger::UseMode::Block));
    if (m_HitArea) m_HitArea->OnHitEvent.Add(this, &Panel::OnHit);
}

void Panel::OnDestroy() {
    if (m_HitArea) m_HitArea->OnHitEvent.Remove(this, &Panel::OnHit);
}

void Panel::SetActive(bool isActive) {
    m_IsActive = isActive;
    if (m_HitArea) m_HitArea->SetActive(isActive);
}

void Panel::SetWidth(const eng::Vector3& center, float width) {
    transform()->SetPosition(center);
    if (m_CenterObj) {
        const eng::Vector3 s = m_CenterObj->localScale();
        m_CenterObj->SetLocalScale(eng::Vector3(width, s.y, s.z));
    }
    // A width of 4 puts the posts at local x -2 and 2; their y and z stay as they were.
    if (m_LeftObj) {
        const eng::Vector3 p = m_LeftObj->localPosition();
        m_LeftObj->SetLocalPosition(eng::Vector3(-(width * 0.5f), p.y, p.z));
    }
    if (m_RightObj) {
        const eng::Vector3 p = m_RightObj->localPosition();
        m_RightObj->SetLocalPosition(eng::Vector3(width * 0.5f, p.y, p.z));
    }
    for (const eng::Ref<eng::RectTransform>& rect : m_WidthSyncRectList) {
        if (!rect) continue;
        rect->SetSizeDelta(eng::Vector2(width, rect->sizeDelta().y));
    }
    for (const eng::Ref<eng::Transform>& t : m_WidthSyncTransformList) {
        if (!t) continue;
        const eng::Vector3 s = t->localScale();
        t->SetLocalScale(eng::Vector3(width, s.y, s.z));
    }
}

void Panel::HideElements(bool isHide) {
    m_IsElementsHidden = isHide;
    for (const eng::Ref<eng::GameObject>& go : m_ActiveSyncObjectList)
        if (go) go->SetActive(!isHide);
}

void Panel::SetColor(const eng::Color32& color) {
    // Until Awake has filled the list this loop does nothing, and the colour is not stored for
    // later.
    for (const std::unique_ptr<Mat::MaterialParametersChanger>& changer : m_ColorChangerList)
        changer->SetColor(COLOR_PROPERTY_ID, color);
}

void Panel::OnHit(eng::Transform* hitTarget, eng::Vector3 hitPoint) {
    if (m_IsHit || !m_IsActive || !hitTarget) return;
    // Marked before Hit runs, so a further contact reported from inside Hit is turned away. A
    // contact that Hit then ignores still uses the panel up.
    if (!m_IsEnableManyHit) m_IsHit = true;
    Hit(hitTarget, hitPoint);
    // Listeners run after Hit, so they see the panel and the group as Hit left them.
    if (!OnHitEvent.empty()) OnHitEvent.Invoke(this);
}
