/*
 * Splits a total width among lanes in proportion to their ratios and caches each lane's centre and
 * edges. Setting the lanes lays out the centres from the current width, and both setters then
 * rebuild the per-lane records that the position lookup scans. Lookups copy out of these caches
 * and report a bad index by returning false.
 */
#include "src/stage/LaneManager.h"

#include "engine/core/Log.h"

#include <cmath>

void LaneManager::SetWidth(float width) {
    m_LeftEdge = width * -0.5f;
    m_RightEdge = width * 0.5f;
    // Equals |width|: for -6 the edges are 3 and -3, yet the lane area is still 6 wide.
    m_Width = std::fabs(width * -0.5f) + std::fabs(width * 0.5f);
    UpdateLaneInfo();
}

void LaneManager::SetLanes(const std::vector<LaneData>* lanes) {
    if (lanes)
        m_Lanes = *lanes;
    else
        m_Lanes.reset();
    m_LaneCenters.reset();
    m_TotalWidthRatio = 0.0f;
    m_NumOfLane = 0;
    if (!lanes) return;
    m_NumOfLane = static_cast<int>(lanes->size());
    for (const LaneData& lane : *lanes)
        m_TotalWidthRatio += lane.WidthRatio();
    if (m_NumOfLane > 0 && !(m_TotalWidthRatio > 0.0f))
        eng::Log::Error("LaneManager: the lane width ratios add up to {}; they must add up to more than 0",
                        m_TotalWidthRatio);
    m_LaneCenters.emplace(static_cast<size_t>(m_NumOfLane), eng::Vector2(0.0f));
    // s travels from the left end of the lane area, half a lane before each centre and half a lane
    // after it. With width 6 and ratios 1, 2, 1 the lanes are 1.5, 3 and 1.5 wide and the centres
    // land at -2.25, 0 and 2.25.
    float s = 0.0f;
    for (int i = 0; i < m_NumOfLane; ++i) {
        float w = 0.0f;
        TryGetLaneWidth(i, w);
        s += w * 0.5f;
        (*m_LaneCenters)[static_cast<size_t>(i)] = eng::Vector2(s - m_Width * 0.5f, 0.0f);
        s += w * 0.5f;
    }
    UpdateLaneInfo();
}

void LaneManager::UpdateLaneInfo() {
    m_LaneInfos.emplace(static_cast<size_t>(m_NumOfLane), LaneInfo{});
    for (int i = 0; i < m_NumOfLane; ++i) {
        float w = 0.0f;
        eng::Vector2 c(0.0f);
        // The first lane without a width or a centre ends the loop, so it and the lanes after it
        // keep zeroed records.
        if (!TryGetLaneWidth(i, w) || !TryGetLaneCenter(i, c)) break;
        LaneInfo& info = (*m_LaneInfos)[static_cast<size_t>(i)];
        info.Width = w;
        info.Center = c;
        info.LeftEdge = eng::Vector2(c.x - w * 0.5f, c.y);
        info.RightEdge = eng::Vector2(c.x + w * 0.5f, c.y);
    }
}

bool LaneManager::CheckLaneIndexWithinLaneRange(int laneIndex) const {
    return m_Lanes && laneIndex >= 0 && static_cast<size_t>(laneIndex) < m_Lanes->size();
}
bool LaneManager::CheckLaneIndexWithinLaneCenterRange(int laneIndex) const {
    return m_LaneCenters && laneIndex >= 0 && static_cast<size_t>(laneIndex) < m_LaneCenters->size();
}
bool LaneManager::CheckLaneIndexWithinLaneInfoRange(int laneIndex) const {
    return m_LaneInfos && laneIndex >= 0 && static_cast<size_t>(laneIndex) < m_LaneInfos->size();
}

bool LaneManager::TryGetLaneWidth(int laneIndex, float& width) const {
    width = 0.0f;
    if (!CheckLaneIndexWithinLaneRange(laneIndex)) return false;
    // Ratios that add up to nothing give no lane widths (rather than widths that are not numbers).
    if (!(m_TotalWidthRatio > 0.0f)) return false;
    width = m_Width / m_TotalWidthRatio * (*m_Lanes)[static_cast<size_t>(laneIndex)].WidthRatio();
    return true;
}

bool LaneManager::TryGetLaneCenter(int laneIndex, eng::Vector2& center) const {
    center = eng::Vector2(0.0f);
    if (!CheckLaneIndexWithinLaneCenterRange(laneIndex)) return false;
    center = (*m_LaneCenters)[static_cast<size_t>(laneIndex)];
    return true;
}

bool LaneManager::TryGetLaneInfo(int laneIndex, LaneInfo& laneInfo) const {
    laneInfo = LaneInfo{};
    if (!CheckLaneIndexWithinLaneInfoRange(laneIndex)) return false;
    laneInfo = (*m_LaneInfos)[static_cast<size_t>(laneIndex)];
    return true;
}

bool LaneManager::TryGetLaneIndex(const eng::Vector2& pos, int& laneIndex) const {
    laneIndex = 0;
    for (int i = 0; i < m_NumOfLane; ++i) {
        LaneInfo info;
        if (!TryGetLaneInfo(i, info)) break;
        // Neighbours share a border, and the scan runs from lane 0 upwards: with widths 1.5, 3,
        // 1.5 around 0, x = -1.5 fits lanes 0 and 1 and gives 0.
        if (info.LeftEdge.x <= pos.x && pos.x <= info.RightEdge.x) {
            laneIndex = i;
            return true;
        }
    }
    return false;
}

const std::vector<LaneInfo>& LaneManager::LaneInfos() const {
    // Static, so the returned reference stays valid when no records have been built.
    static const std::vector<LaneInfo> none;
    return m_LaneInfos ? *m_LaneInfos : none;
}
