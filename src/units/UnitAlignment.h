#pragma once
// UnitAlignment: arranges n units of a group in concentric rings around a centre, in the XZ plane.
// The first point is the centre itself; ring k lies at k × 2 × Radius and has NumOfCircle × k places,
// except that the last ring spreads only the units that remain. Every ring starts at StartAngle
// (degrees; -90 is straight behind the centre) and fills counter-clockwise seen from above.
//
//   UnitAlignment alignment(6, 0.4f, -90.0f);
//   alignment.CalcUnitPoints(10);                       // centre, 6 at 0.8, 3 at 1.6
//   const auto& points = alignment.GetPointList(center); // valid until the next GetPointList
//
// An optional width limits the formation: places farther than half the width from the centre along X
// are skipped and the ring's units move on to the next ring. Both point lists are reused between calls,
// so recomputing a formation of a constant size allocates nothing.
#include "engine/core/Math.h"

#include <optional>
#include <vector>

class UnitAlignment {
public:
    // Consecutive rings in which the width leaves no place free before the width is ignored for the
    // rest of a computation (a width of zero or below would otherwise push rings outwards forever).
    static constexpr int MAX_EMPTY_RINGS = 64;

    // numOfCircle: slots on the innermost ring (every ring outwards adds that many); radius: one unit's size;
    // startAngle: degrees where each ring's first slot sits. Starts empty.
    UnitAlignment(int numOfCircle, float radius, float startAngle);

    // Sets or clears the width limit.
    void SetWidth(std::optional<float> width);

    // Computes numOfUnit points relative to the centre; below 1 the previous result stays.
    void CalcUnitPoints(int numOfUnit);
    // The points of the last computation moved by offset, in order. The list is overwritten by the next
    // call: copy what must outlive it.
    const std::vector<eng::Vector3>& GetPointList(const eng::Vector3& offset);
    // The points of the last computation relative to the centre.
    const std::vector<eng::Vector3>& PointList() const { return m_PointList; }

    // Places on the first ring; every further ring has this many more.
    int NumOfCircle() const { return m_NumOfCircle; }
    void SetNumOfCircle(int numOfCircle) { m_NumOfCircle = numOfCircle; }
    // Radius of one unit; rings are 2 × Radius apart.
    float Radius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    // Degrees of the first slot on each ring, 0 along +X and 90 along +Z.
    float StartAngle() const { return m_StartAngle; }
    void SetStartAngle(float startAngle) { m_StartAngle = startAngle; }
    // The width limit, if any.
    std::optional<float> Width() const { return m_Width; }
    // Outer ring radius from the last layout; a lone unit gives 0.
    float Length() const { return m_Length; }

private:
    float m_HalfWidth = 0.0f;
    std::vector<eng::Vector3> m_PointList;
    std::vector<eng::Vector3> m_GetPointListResult;
    int m_NumOfCircle = 0;
    float m_Radius = 0.0f;
    float m_StartAngle = 0.0f;
    std::optional<float> m_Width;
    float m_Length = 0.0f;
};
