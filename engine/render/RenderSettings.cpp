/*
 * Keeps the render system's settings list in step with the component's enabled state; the
 * destructor unregisters as well, which is harmless after OnDisable because removing an absent
 * pointer changes nothing.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderSystem.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(RenderSettings, m_AmbientSkyColor, m_AmbientGroundColor, m_Fog, m_FogColor, m_FogStartDistance,
               m_FogEndDistance)

RenderSettings::~RenderSettings() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterEnvironment(this);
}
void RenderSettings::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->RegisterEnvironment(this);
}
void RenderSettings::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterEnvironment(this);
}

}  // namespace eng
