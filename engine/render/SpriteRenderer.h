#pragma once
// eng::SpriteRenderer: draws a sprite as a flat picture in the world, facing -Z of its object (towards
// a camera that looks along +Z), tinted by its colour. Uses the "Sprite" shader unless a material is
// set in slot 0.
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace eng {

class Sprite;

class SpriteRenderer : public Renderer {
    MR_TYPE(SpriteRenderer, Renderer)

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    const Color& color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    bool flipX() const { return m_FlipX; }
    void SetFlipX(bool f) { m_FlipX = f; }
    bool flipY() const { return m_FlipY; }
    void SetFlipY(bool f) { m_FlipY = f; }

    Bounds bounds() const override;

protected:
    void Collect(RenderCollector& out) override;

private:
    Matrix4x4 SpriteMatrix() const;

    std::shared_ptr<Sprite> m_Sprite;
    Color m_Color = Color::White();
    bool m_FlipX = false;
    bool m_FlipY = false;
};

}  // namespace eng
