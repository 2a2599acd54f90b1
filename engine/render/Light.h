#pragma once
// eng::Light: the scene's sun: a directional light shining along its object's +Z, with a colour and an
// intensity. The first enabled light lights the lit materials; without one the renderer's default
// light (from the upper left, behind the camera) is used.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Light : public Component {
    MR_TYPE(Light, Component)
    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;

    const Color& color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    float intensity() const { return m_Intensity; }
    void SetIntensity(float i) { m_Intensity = i; }

private:
    Color m_Color{1.0f, 0.97f, 0.92f, 1.0f};
    float m_Intensity = 0.55f;
};

}  // namespace eng
