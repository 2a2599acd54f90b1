/*
 * Starts each tween from the target's current scale, so a level change during a running one
 * continues without a jump.
 */
#include "src/tables/LevelScaler.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(LevelScaler, m_Target, m_ScaleTime)

void LevelScaler::StartScaling(float magnification) {
    m_Magnification = magnification;
    const eng::Vector3 from = m_Target ? m_Target->localScale() : eng::Vec::one;
    m_Lerp.StartLerp(eng::Vector3(magnification), m_ScaleTime, from);
    m_IsScaling = true;
}

void LevelScaler::Update() {
    if (!m_IsScaling) return;
    m_Lerp.UpdateLerp();
    if (eng::Transform* target = m_Target.get()) target->SetLocalScale(m_Lerp.Value());
    // Cleared after the value has been applied, so the last step still reaches the target.
    m_IsScaling = m_Lerp.IsLerp();
}
