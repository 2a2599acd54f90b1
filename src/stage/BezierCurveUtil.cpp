/*
 * Evaluates cubic pieces and converts travelled length into curve parameter. CalcCurveLengths
 * samples at even parameters and adds up straight distances; CalcCurveLengthsByEquality then
 * inverts that table at even lengths, calling CalcCurveLengthByEquality for each entry. The first
 * table must therefore be filled before the second. The functions keep no state, and callers own
 * and size the tables.
 */
#include "src/stage/BezierCurveUtil.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace BezierCurve {
namespace {

// Numbers and flags as the debug line shows them.
std::string Text(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", v);
}
const char* Text(bool v) {
    return v ? "True" : "False";
}

}  // namespace

eng::Vector3 BezierCurveUtil::GetPoint(const BezierCurve& c, float t) {
    const float u = 1.0f - t;
    return u * u * u * c.P0 + 3.0f * u * u * t * c.P1 + 3.0f * u * t * t * c.P2 + t * t * t * c.P3;
}

float BezierCurveUtil::CalcLength(const BezierCurve& bezierCurve, int segment) {
    if (segment <= 0) return 0.0f;
    // A single sample makes step infinite, but the loop ends before the enlarged t is used, so the
    // length is 0.
    const float step = 1.0f / static_cast<float>(segment - 1);
    eng::Vector3 prev = bezierCurve.P0;
    float t = 0.0f;
    float length = 0.0f;
    for (int i = 0; i < segment; ++i) {
        eng::Vector3 p = GetPoint(bezierCurve, t);
        length += glm::distance(prev, p);
        prev = p;
        t += step;
    }
    return length;
}

void BezierCurveUtil::CalcCurveLengths(const BezierCurve& bezierCurve,
                                       std::vector<DistanceInterpolationData>& dataList) {
    if (dataList.empty()) return;
    const float step = 1.0f / static_cast<float>(dataList.size() - 1);
    eng::Vector3 prev = bezierCurve.P0;
    float t = 0.0f;
    float total = 0.0f;
    for (DistanceInterpolationData& entry : dataList) {
        eng::Vector3 p = GetPoint(bezierCurve, t);
        total += glm::distance(prev, p);
        // Repeated addition can carry t slightly past 1, so the stored parameter is clamped.
        entry = DistanceInterpolationData(total, std::clamp(t, 0.0f, 1.0f));
        t += step;
        prev = p;
    }
    // Rounding can also leave the last t just below 1, which would stop lookups short of the end
    // point.
    dataList.back().T = 1.0f;
}

float BezierCurveUtil::CalcCurveLengthByEquality(const std::vector<DistanceInterpolationData>& dataList,
                                                 float length, bool isDebug) {
    if (dataList.empty() || length <= 0.0f) return 0.0f;
    const DistanceInterpolationData* prev = &dataList[0];
    const DistanceInterpolationData* cur = prev;
    size_t prevIndex = 0;
    size_t curIndex = 0;
    bool isBreak = false;
    for (size_t i = 0; i < dataList.size(); ++i) {
        cur = &dataList[i];
        curIndex = i;
        // The first entry at or beyond length ends the search, with prev one entry behind. For
        // entries (0, 0), (2, 0.5), (6, 1) and length 3, prev is the second and cur the third.
        if (length <= cur->Distance) {
            isBreak = true;
            break;
        }
        prevIndex = i;
        prev = cur;
    }
    if (!isBreak) {
        cur = prev;
        curIndex = prevIndex;
    }
    float t;
    // A NaN length is kept out of this branch so that the formula yields NaN and the debug line
    // can report it.
    if (cur == prev && !std::isnan(length)) {
        // Beyond the table's last distance (or not above its first): that entry's parameter, where
        // interpolating within one entry would give 0 × infinity.
        t = prev->T;
    } else {
        // In the example this gives 0.5 + 0.5 × (3 − 2) / (6 − 2) = 0.625. For ordinary numbers
        // prev lies below length and cur at or above it, so the divisor is positive even when
        // distances repeat.
        t = prev->T + (cur->T - prev->T) * ((length - prev->Distance) / (cur->Distance - prev->Distance));
    }
    if (isDebug && std::isnan(t)) {
        eng::Log::Info(
            "<color=red>Nan!!! {0}, isBreak: {1}, prevIndex: {2}, curIndex: {3}:</color> "
            "(({4} - {5}) * (({6} - {7}) / ({8} - {9})))",
            Text(length), Text(isBreak), prevIndex, curIndex, Text(cur->T), Text(prev->T), Text(length),
            Text(prev->Distance), Text(cur->Distance), Text(prev->Distance));
    }
    return t;
}

void BezierCurveUtil::CalcCurveLengthsByEquality(const std::vector<DistanceInterpolationData>& inDataList,
                                                 std::vector<DistanceInterpolationData>& outDataList) {
    if (inDataList.empty() || outDataList.empty() || inDataList.size() != outDataList.size()) return;
    const float total = inDataList.back().Distance;
    // A total of 6 over 3 entries gives the lengths 0, 3 and 6.
    const float step = total / static_cast<float>(inDataList.size() - 1);
    float d = 0.0f;
    for (DistanceInterpolationData& entry : outDataList) {
        entry = DistanceInterpolationData(d, CalcCurveLengthByEquality(inDataList, d, false));
        d += step;
    }
    // The summed steps may miss the total by rounding, so the end is written directly.
    outDataList.back() = DistanceInterpolationData(total, 1.0f);
}

float BezierCurveUtil::GetT(const std::vector<DistanceInterpolationData>& dataList, float distance) {
    if (dataList.empty()) return 0.0f;
    const DistanceInterpolationData* prev = &dataList[0];
    const DistanceInterpolationData* cur = prev;
    bool isBreak = false;
    for (const DistanceInterpolationData& entry : dataList) {
        cur = &entry;
        // Strict, unlike CalcCurveLengthByEquality: a distance equal to an entry's moves past it,
        // and that entry becomes prev.
        if (distance < cur->Distance) {
            isBreak = true;
            break;
        }
        prev = cur;
    }
    if (!isBreak) cur = prev;
    // Also catches prev and cur being the same entry, where the division below would have a
    // divisor of 0.
    if (prev->T == cur->T) return 1.0f;
    return prev->T + (cur->T - prev->T) * ((distance - prev->Distance) / (cur->Distance - prev->Distance));
}

float BezierCurveUtil::ToRoundUp(float value) {
    // 0.12341 becomes 0.1235; negative values move toward zero, so −0.12349 becomes −0.1234.
    return std::ceil(value * 10000.0f) / 10000.0f;
}

}  // namespace BezierCurve
