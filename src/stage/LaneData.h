#pragma once
// LaneData: one lane of the course as set in the editor: its share of the total lane width.
#include "engine/core/TypeInfo.h"

class LaneData {
    MR_RECORD(LaneData)

    LaneData() = default;
    explicit LaneData(float widthRatio) : m_WidthRatio(widthRatio) {}

    // The lane's share of the total width (relative to the sum over all lanes).
    float WidthRatio() const { return m_WidthRatio; }

private:
    float m_WidthRatio = 1.0f;
};
