#pragma once
// LaneInfo (LaneManager::LaneInfo): the geometry of one lane across the road: width, centre and edges,
// as (x, y) points with y = 0.
#include "engine/core/Math.h"

struct LaneInfo {
    // Lane width in world units.
    float Width = 0.0f;
    // Lane centre (x, y).
    eng::Vector2 Center{0.0f};
    // (Center.x − Width / 2, Center.y).
    eng::Vector2 LeftEdge{0.0f};
    // (Center.x + Width / 2, Center.y).
    eng::Vector2 RightEdge{0.0f};

    bool operator==(const LaneInfo&) const = default;
};
