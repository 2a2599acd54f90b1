#pragma once
// DistanceInterpolationData: one entry of a piece's lookup tables: a length along the curve and the
// curve parameter at that length.
namespace BezierCurve {

class DistanceInterpolationData {
public:
    DistanceInterpolationData() = default;
    DistanceInterpolationData(float distance, float t) : Distance(distance), T(t) {}

    float Distance = 0.0f;  // length along the curve from its start
    float T = 0.0f;         // curve parameter at that length (0..1)
};

}  // namespace BezierCurve
