#pragma once
// eng::BlobShadow: a soft dark disc on the ground under its object: the low-poly stand-in for a cast
// shadow. It follows the object's x and z, stays at the ground height, scales with the object and fades
// out as the object rises above the ground.
#include "engine/render/Renderer.h"

namespace eng {

class BlobShadow : public Renderer {
    MR_TYPE(BlobShadow, Renderer)

    float radius() const { return m_Radius; }
    void SetRadius(float r) { m_Radius = r; }
    float opacity() const { return m_Opacity; }
    void SetOpacity(float o) { m_Opacity = o; }
    float groundHeight() const { return m_GroundHeight; }
    void SetGroundHeight(float y) { m_GroundHeight = y; }

    Bounds bounds() const override;

protected:
    void Collect(RenderCollector& out) override;

private:
    // The disc's centre on the ground and its radius in the world.
    Vector3 GroundPoint(float& worldRadius) const;

    float m_Radius = 0.5f;  // at scale 1
    float m_Opacity = 0.5f;
    float m_GroundHeight = 0.0f;  // world y of the ground
    float m_FadeHeight = 4.0f;    // height above the ground where the shadow has faded away
    Vector3 m_Offset{0.0f};       // from the object's position, in world units
};

}  // namespace eng
