#pragma once
// BezierCurveUtil: evaluation and measuring of cubic Bezier pieces, and the two lookup tables that turn
// a travelled distance into a curve parameter:
// - the parameter-spaced table (CalcCurveLengths): entry i at t = i / (n - 1) holds the length from the
//   start to that point;
// - the length-spaced table (CalcCurveLengthsByEquality): entry i at the length i / (n - 1) of the
//   whole holds the parameter there, found by linear interpolation in the first table.
// Lengths are sums of straight steps between the samples.
#include "engine/core/Math.h"
#include "src/stage/BezierCurve.h"
#include "src/stage/DistanceInterpolationData.h"

#include <vector>

namespace BezierCurve {

class BezierCurveUtil {
public:
    // Evaluates the cubic Bernstein form of the segment at t (any t, no clamping).
    static eng::Vector3 GetPoint(const BezierCurve& bezierCurve, float t);
    // The length through `segment` samples at t = 0, 1 / (segment − 1), ... 1; 0 for fewer than 2 samples.
    static float CalcLength(const BezierCurve& bezierCurve, int segment);
    // Fills the parameter-spaced table over all its entries (nothing for an empty table); the last
    // entry's T is exactly 1.
    static void CalcCurveLengths(const BezierCurve& bezierCurve,
                                 std::vector<DistanceInterpolationData>& dataList);
    // The curve parameter at `length` along the curve, interpolated linearly in a table sorted by
    // distance. 0 for an empty table or a length of 0 or less; the last entry's T for a length beyond the
    // table's last distance (the first entry's for one not above the first distance). With isDebug, a
    // result that is not a number (from a length or a table that is not a number) is written to the
    // information log.
    static float CalcCurveLengthByEquality(const std::vector<DistanceInterpolationData>& dataList,
                                           float length, bool isDebug);
    // Fills the length-spaced table from the parameter-spaced one (nothing when either is empty or their
    // sizes differ): entry i gets the length i × total / (n − 1) and its parameter; entry 0 is (0, 0) and
    // the last is (total, 1) exactly.
    static void CalcCurveLengthsByEquality(const std::vector<DistanceInterpolationData>& inDataList,
                                           std::vector<DistanceInterpolationData>& outDataList);
    // The parameter at `distance` in a table, interpolated linearly between the entries around it; 0 for
    // an empty table, 1 below the first entry or from the last entry on (and wherever the two entries
    // have the same parameter).
    static float GetT(const std::vector<DistanceInterpolationData>& dataList, float distance);
    // The value rounded up to 4 decimals: ceiling(value × 10000) / 10000.
    static float ToRoundUp(float value);
};

}  // namespace BezierCurve
