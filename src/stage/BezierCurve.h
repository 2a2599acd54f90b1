#pragma once
// BezierCurve: a cubic Bezier segment given by four world points: P0 and P3 are the ends, P1 and P2 the
// control handles.
#include "engine/core/Math.h"

namespace BezierCurve {

class BezierCurve {
public:
    // A piece with every point at the origin.
    BezierCurve() = default;
    BezierCurve(const eng::Vector3& p0, const eng::Vector3& p1, const eng::Vector3& p2,
                const eng::Vector3& p3)
        : P0(p0), P1(p1), P2(p2), P3(p3) {}

    eng::Vector3 P0{0.0f};  // start point
    eng::Vector3 P1{0.0f};  // start tangent handle
    eng::Vector3 P2{0.0f};  // end tangent handle
    eng::Vector3 P3{0.0f};  // end point
};

}  // namespace BezierCurve
