#include "src/units/UnitAlignment.h"

#include <cmath>

namespace {
constexpr float DEG_TO_RAD = 0.017453292f;
}  // namespace

UnitAlignment::UnitAlignment(int numOfCircle, float radius, float startAngle)
    : m_NumOfCircle(numOfCircle), m_Radius(radius), m_StartAngle(startAngle) {}

void UnitAlignment::SetWidth(std::optional<float> width) {
    m_Width = width;
    m_HalfWidth = width ? *width * 0.5f : 0.0f;
}

void UnitAlignment::CalcUnitPoints(int numOfUnit) {
    if (numOfUnit < 1) return;

    m_Length = 0.0f;
    m_PointList.clear();
    m_PointList.reserve(static_cast<size_t>(numOfUnit));
    m_PointList.emplace_back(0.0f, 0.0f, 0.0f);

    int capacity = 0;  // places on the current ring
    int placed = 0;    // points put on the current ring
    int tried = 0;     // places tried on the current ring
    int total = 1;     // points so far
    float angle = 0.0f;
    float step = 0.0f;
    bool useWidth = m_Width.has_value();
    int emptyRings = 0;  // rings in a row on which the width left no place

    for (int j = 1; j < numOfUnit;) {
        if (placed >= capacity || tried >= capacity) {
            if (placed == 0 && tried > 0 && ++emptyRings >= MAX_EMPTY_RINGS) useWidth = false;
            if (placed > 0) emptyRings = 0;

            const bool filled = placed >= capacity;
            m_Length += 2.0f * m_Radius;
            int next = capacity + m_NumOfCircle;
            if (filled && numOfUnit - total < next) next = numOfUnit - total;
            capacity = next;
            placed = 0;
            tried = 0;
            angle = m_StartAngle * DEG_TO_RAD;
            // A ring without places (NumOfCircle 0) holds the one unit at the start angle.
            step = capacity > 0 ? (360.0f / static_cast<float>(capacity)) * DEG_TO_RAD : 0.0f;
        }

        const float x = m_Length * std::cos(angle);
        const float z = m_Length * std::sin(angle);
        if (!(useWidth && std::fabs(x) > m_HalfWidth)) {
            m_PointList.emplace_back(x, 0.0f, z);
            ++placed;
            ++total;
            ++j;
        }
        ++tried;
        angle += step;
    }
}

const std::vector<eng::Vector3>& UnitAlignment::GetPointList(const eng::Vector3& offset) {
    m_GetPointListResult.clear();
    m_GetPointListResult.reserve(m_PointList.size());
    for (const eng::Vector3& p : m_PointList)
        m_GetPointListResult.push_back(offset + p);
    return m_GetPointListResult;
}
