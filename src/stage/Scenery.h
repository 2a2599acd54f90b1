#pragma once
// Scenery: what stands beside the road, so the course is a place and not a lawn to the horizon. Once the
// stage is built it lays low-poly trees, bushes, rocks and a fence on both sides of the road from the
// start to beyond the goal, and, on a boss stage, a round stone arena under the boss at the road's end.
// Everything is one generated mesh coloured per vertex (one draw), laid out from a fixed seed of its
// own so the game's random numbers are untouched.
//
// Scene: one object with this component; it adds its own mesh filter and renderer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

namespace eng {
class Mesh;
}  // namespace eng

class Scenery : public eng::Component {
    MR_TYPE(Scenery, eng::Component)

    // Builds the scenery once the game manager's stage is built (or when Build is called).
    void LateUpdate() override;

    // Lays out the scenery for a road from startZ to goalZ; with an arena centred at arenaCenter when
    // hasArena. Replaces what was built before.
    void Build(float startZ, float goalZ, bool hasArena, const eng::Vector3& arenaCenter);

    // The mesh built (null before Build).
    const std::shared_ptr<eng::Mesh>& Mesh() const { return m_Mesh; }
    // Whether an arena was built.
    bool HasArena() const { return m_HasArena; }

private:
    // Scene-set.
    float m_RoadHalfWidth = 4.6f;  // from the road's middle to the outer side of its kerb
    float m_Reach = 26.0f;         // how far from the road's middle things stand
    float m_Spacing = 4.5f;        // mean distance along the road between two things on one side
    float m_ArenaRadius = 8.5f;
    uint32_t m_Seed = 20240601u;

    // Run time.
    std::shared_ptr<eng::Mesh> m_Mesh;
    bool m_IsBuilt = false;
    bool m_HasArena = false;
};
