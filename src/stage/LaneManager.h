#pragma once
// LaneManager: divides the course's width into lanes by ratio, left to right, centred on x = 0, and
// answers how wide lane i is, where it is and which lane holds an x. The stage manager sets the width
// first and the lanes second; lane centres are computed when the lanes are set, from the width of
// that moment.
#include "engine/core/Math.h"
#include "src/stage/LaneData.h"
#include "src/stage/LaneInfo.h"

#include <optional>
#include <vector>

class LaneManager {
public:
    using LaneInfo = ::LaneInfo;

    // Total width of the lane area. Edges keep the sign of `width`; the width itself is |width|.
    // Rebuilds the lane information (centres are not recomputed).
    void SetWidth(float width);
    // The lanes, left to right; null clears the lanes but keeps the former lane information.
    void SetLanes(const std::vector<LaneData>* lanes);
    void SetLanes(const std::vector<LaneData>& lanes) { SetLanes(&lanes); }

    // Try-getters: return false and a zero value if the index is out of range or the lanes are not set up.
    bool TryGetLaneWidth(int laneIndex, float& width) const;
    bool TryGetLaneCenter(int laneIndex, eng::Vector2& center) const;
    bool TryGetLaneInfo(int laneIndex, LaneInfo& laneInfo) const;
    // The lane whose edges hold pos.x (edges inclusive; a point on a border belongs to the left lane).
    // False and lane 0 when no lane holds it.
    bool TryGetLaneIndex(const eng::Vector2& pos, int& laneIndex) const;

    // One record per lane (empty until the width or the lanes are set).
    const std::vector<LaneInfo>& LaneInfos() const;
    int NumOfLane() const { return m_NumOfLane; }
    float LeftEdge() const { return m_LeftEdge; }
    float RightEdge() const { return m_RightEdge; }

private:
    bool CheckLaneIndexWithinLaneRange(int laneIndex) const;
    bool CheckLaneIndexWithinLaneCenterRange(int laneIndex) const;
    bool CheckLaneIndexWithinLaneInfoRange(int laneIndex) const;
    void UpdateLaneInfo();

    float m_Width = 0.0f;
    std::optional<std::vector<LaneData>> m_Lanes;
    float m_TotalWidthRatio = 0.0f;
    std::optional<std::vector<eng::Vector2>> m_LaneCenters;
    std::optional<std::vector<LaneInfo>> m_LaneInfos;
    int m_NumOfLane = 0;
    float m_LeftEdge = 0.0f;
    float m_RightEdge = 0.0f;
};
