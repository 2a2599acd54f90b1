/*
 * Connects a hit area to a gate's effect. Awake subscribes OnHit, which filters contacts, runs the
 * subclass's Hit and then raises OnHitEvent; OnDestroy ends the subscription. Tinting goes through
 * changers built in Awake, so SetColor has no effect before that.
 */
#include "src/stage/Gate.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/HitArea.h"
#include "src/effects/MaterialParametersChanger.h"

MR_DEFINE_TYPE(Gate, m_IsEnableManyHit, m_HitArea, m_ColorChangeTargetRendererList, m_ActiveSyncObjectList)

const int Gate::COLOR_PROPERTY_ID = eng::Shader::PropertyToID("_BaseColor");

// Defined here, where MaterialParametersChanger is a complete type, because destroying the
// unique_ptr list needs its full definition.
Gate::Gate() = default;
Gate::~Gate() = default;

void Gate::Awake() {
    StageObjectBase::Awake();
    m_ColorChangerList.clear();
    m_ColorChangerList.reserve(m_ColorChangeTargetRendererList.size());
    for (const eng::Ref<eng::Renderer>& renderer : m_ColorChangeTargetRendererList)
        m_ColorChangerList.push_back(std::make_unique<Mat::MaterialParametersChanger>(
            renderer.get(), Mat::MaterialParametersChanger::UseMode::Block));
    if (m_HitArea) m_HitArea->OnHitEvent.Add(this, &Gate::OnHit);
}

void Gate::OnDestroy() {
    if (m_HitArea) m_HitArea->OnHitEvent.Remove(this, &Gate::OnHit);
}

void Gate::SetActive(bool isActive) {
    m_IsActive = isActive;
    if (m_HitArea) m_HitArea->SetActive(isActive);
}

void Gate::HideElements(bool isHide) {
    for (const eng::Ref<eng::GameObject>& go : m_ActiveSyncObjectList)
        if (go) go->SetActive(!isHide);
}

void Gate::SetColor(const eng::Color32& color) {
    for (const std::unique_ptr<Mat::MaterialParametersChanger>& changer : m_ColorChangerList)
        changer->SetColor(COLOR_PROPERTY_ID, color);
}

void Gate::OnHit(eng::Transform* hitTarget, eng::Vector3 hitPoint) {
    if (m_IsHit || !m_IsActive || !hitTarget) return;
    // Marked before Hit runs, so a further contact raised from within Hit or OnHitEvent is already
    // rejected.
    if (!m_IsEnableManyHit) m_IsHit = true;
    Hit(hitTarget, hitPoint);
    if (!OnHitEvent.empty()) OnHitEvent.Invoke(this);
}
