#pragma once
// eng::Image: a sprite (or a plain colour) on a canvas. Types:
//   Simple  the sprite stretched over the rectangle (optionally keeping its aspect)
//   Sliced  nine-slice: the sprite's borders keep their size, the middle stretches
//   Filled  only a part is shown, `fillAmount` (0..1) of it: horizontally, vertically or as a pie
//           (Radial360), starting from `fillOrigin`; gauges use this.
// The preferred size for layouts is the sprite's size in canvas units (100 pixels per unit reference).
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

#include <memory>

namespace eng {

class Sprite;

class Image : public Graphic, public ILayoutElement {
    MR_TYPE(Image, Graphic)

    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right,
    // 2 top, 3 left.
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type type() const { return m_Type; }
    void SetType(Type t);
    bool preserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool v);
    bool fillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool v);
    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return m_FillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool fillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool v);
    int fillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin);

    // Sizes the rectangle to the sprite's own size in canvas units (the anchors close to one point, at
    // the lower-left anchor); nothing without a sprite.
    void SetNativeSize();

    const Texture* mainTexture() const override;

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    Vector4 SpriteUv() const;  // u, v, width, height
    void Simple(UIMesh& mesh, const Rect& r, const Color32& c) const;
    void Sliced(UIMesh& mesh, const Rect& r, const Color32& c) const;
    void Filled(UIMesh& mesh, const Rect& r, const Color32& c) const;
    void Radial(UIMesh& mesh, const Rect& r, const Color32& c) const;

    std::shared_ptr<Sprite> m_Sprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    float m_PixelsPerUnitMultiplier = 1.0f;
};

}  // namespace eng
