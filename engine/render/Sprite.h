#pragma once
// eng::Sprite: a rectangle of a texture drawn as a flat picture (by SpriteRenderer in the world, by UI
// images on canvases). Loaded from the store by path: "<path>.sprite.json" describes a part of a
// texture, else "<path>.png" is used whole.
//   {"texture": "Textures/Panels", "rect": [0, 0, 128, 64], "pivot": [0.5, 0.5], "pixelsPerUnit": 100,
//    "border": [8, 8, 8, 8]}
// rect is in pixels from the bottom-left; border (left, bottom, right, top) marks the part that stays
// unstretched when the sprite is drawn sliced.
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

#include <memory>

namespace eng {

class Texture2D;

class Sprite : public Asset {
    MR_TYPE(Sprite, Asset)
    Sprite() = default;

    // A sprite over a part of a texture (the whole texture when rect has no size).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect = {},
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const Vector4& border = Vector4(0.0f));

    const std::shared_ptr<Texture2D>& texture() const { return m_Texture; }
    const Rect& rect() const { return m_Rect; }
    const Vector2& pivot() const { return m_Pivot; }  // 0..1 of the rect
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    const Vector4& border() const { return m_Border; }
    // Size in world units (rect size / pixels per unit).
    Vector2 size() const { return m_Rect.size() / m_PixelsPerUnit; }
    // The rect in texture coordinates: (u, v, width, height).
    Vector4 uvRect() const;

private:
    std::shared_ptr<Texture2D> m_Texture;
    Rect m_Rect;
    Vector2 m_Pivot{0.5f, 0.5f};
    float m_PixelsPerUnit = 100.0f;
    Vector4 m_Border{0.0f};
};

}  // namespace eng
