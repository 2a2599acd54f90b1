#pragma once
// eng::RenderSettings: a scene's ambient light (a sky colour from above blending to a ground colour from
// below) and distance fog. The first enabled one applies; without one the renderer's bright defaults
// hold and there is no fog.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RenderSettings : public Component {
    MR_TYPE(RenderSettings, Component)
    ~RenderSettings() override;
    void OnEnable() override;
    void OnDisable() override;

    const Color& ambientSkyColor() const { return m_AmbientSkyColor; }
    const Color& ambientGroundColor() const { return m_AmbientGroundColor; }
    bool fog() const { return m_Fog; }
    void SetFog(bool on) { m_Fog = on; }
    const Color& fogColor() const { return m_FogColor; }
    float fogStartDistance() const { return m_FogStartDistance; }
    float fogEndDistance() const { return m_FogEndDistance; }

private:
    Color m_AmbientSkyColor{0.78f, 0.8f, 0.86f, 1.0f};
    Color m_AmbientGroundColor{0.5f, 0.47f, 0.45f, 1.0f};
    bool m_Fog = false;
    Color m_FogColor{0.62f, 0.82f, 0.98f, 1.0f};
    float m_FogStartDistance = 40.0f;
    float m_FogEndDistance = 120.0f;
};

}  // namespace eng
