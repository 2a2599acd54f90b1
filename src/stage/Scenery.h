#pragma once
// Scenery: what stands beside the road, so the course is a place and not a lawn to the horizon. Once the
// stage is built it lays low-poly trees, bushes, rocks and a fence on both sides of the road from the
// start to beyond the goal, and, on a boss stage, a round stone arena under the boss at the road's end.
// The meshes are generated and coloured per vertex: one stretch of road side repeated along the course
// (drawn as one instanced batch; copies out of view are culled) and one tail past the last stretch with
// the arena. They are laid out from a fixed seed of their own so the game's random numbers are untouched.
//
// Scene: one object with this component; it adds its pieces as child objects.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

namespace eng {
class Material;
class Mesh;
}  // namespace eng

class Scenery : public eng::Component {
    MR_TYPE(Scenery, eng::Component)

    // Builds the scenery once the game manager's stage is built (or when Build is called).
    void LateUpdate() override;

    // Lays out the scenery for a road from startZ to goalZ; with an arena centred at arenaCenter when
    // hasArena. Replaces what was built before.
    void Build(float startZ, float goalZ, bool hasArena, const eng::Vector3& arenaCenter);

    // The repeated stretch and the tail (null before Build).
    const std::shared_ptr<eng::Mesh>& StretchMesh() const { return m_Mesh; }
    const std::shared_ptr<eng::Mesh>& TailMesh() const { return m_TailMesh; }
    // Whether an arena was built.
    bool HasArena() const { return m_HasArena; }

private:
    // Adds the side things (and the fence up to fenceEnd, and the arena when asked) from z0 to z1.
    void AddStretch(eng::Mesh& mesh, float z0, float z1, float fenceEnd, bool hasArena,
                    const eng::Vector3& arenaCenter);
    // A child object drawing mesh at position, turned about Y.
    void Place(const std::shared_ptr<eng::Mesh>& mesh, const eng::Vector3& position, float yawDegrees);

    // Scene-set.
    float m_StretchLength = 48.0f;  // length of the repeated stretch
    float m_RoadHalfWidth = 4.6f;  // from the road's middle to the outer side of its kerb
    float m_Reach = 26.0f;         // how far from the road's middle things stand
    float m_Spacing = 4.5f;        // mean distance along the road between two things on one side
    float m_ArenaRadius = 8.5f;
    uint32_t m_Seed = 20240601u;

    // Run time.
    std::shared_ptr<eng::Mesh> m_Mesh;
    std::shared_ptr<eng::Mesh> m_TailMesh;
    std::shared_ptr<eng::Material> m_Material;
    bool m_IsBuilt = false;
    bool m_HasArena = false;
};
