#pragma once
// BezierCurvePointHandle: a tangent handle of a path point (its object's position is the handle). It
// knows the point that owns it and the colour the handle is drawn in by editing tools.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace BezierCurve {

class BezierCurvePoint;

class BezierCurvePointHandle : public eng::Component {
    MR_TYPE(BezierCurvePointHandle, eng::Component)

    // Drawing colour for editing tools.
    const eng::Color& GetColor() const { return m_Color; }
    void SetColor(const eng::Color& color) { m_Color = color; }
    // The point owning this handle (null until a point claims it).
    BezierCurvePoint* Point() const { return m_Point.get(); }
    void SetPoint(BezierCurvePoint* point);

private:
    eng::Color m_Color = eng::Color::White();
    eng::Ref<BezierCurvePoint> m_Point;
    bool m_EnableGizmo = true;  // drawing by editing tools on or off
};

}  // namespace BezierCurve
