/*
 * Registers the light with the current render system on enable and unregisters it on disable and
 * destruction, each step skipped when no system is current.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(Light, m_Color, m_Intensity)

Light::~Light() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterEnvironment(this);
}
void Light::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->RegisterEnvironment(this);
}
void Light::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterEnvironment(this);
}

}  // namespace eng
