/*
 * Generates the roadside meshes from a seeded random source and hangs them under this component as
 * child objects. LateUpdate waits until the stage, the game state and the goal are ready, then
 * passes the goal's position and the arena centre to Build. Build fills two meshes through
 * AddStretch, which merges coloured primitives with Append, and hands them to Place. The goal's
 * position is read just once, so the goal must stand at its final z before the state reaches
 * FadeIn.
 */
#include "src/stage/Scenery.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/game/GameManager.h"
#include "src/stage/Goal.h"
#include "src/stage/StageManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

MR_DEFINE_TYPE(Scenery, m_StretchLength, m_RoadHalfWidth, m_Reach, m_Spacing, m_ArenaRadius, m_Seed)

namespace {

// A small random source of the scenery's own (the game's random numbers must not move).
struct Dice {
    uint32_t state;
    float Next() {  // 0..1
        // The unsigned product wraps modulo 2^32, which the generator relies on. Dropping the low
        // 8 bits leaves a 24-bit number that a float holds exactly; the largest result is 16777215
        // / 16777216, so 1 is not reached.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Appends a primitive placed by position, yaw and scale, in one colour.
void Append(eng::Mesh& out, const eng::Mesh& part, const eng::Vector3& position, float yawDegrees,
            const eng::Vector3& scale, eng::Color32 color) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    m = glm::scale(m, scale);
    // Normals need the inverse transpose because the scales are uneven: the plain matrix would
    // tilt them off the surface of a flattened ball.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    // Taken before the vertices are added: if out already holds 40, the part's index 3 becomes 43.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        out.vertices.push_back(glm::vec3(m * glm::vec4(part.vertices[i], 1.0f)));
        out.normals.push_back(i < part.normals.size() ? glm::normalize(n * part.normals[i]) : eng::Vector3(0, 1, 0));
        out.uv.push_back(i < part.uv.size() ? part.uv[i] : eng::Vector2(0.0f));
        out.colors.push_back(color);
    }
    for (uint32_t index : part.indices)
        out.indices.push_back(base + index);
}

eng::Color32 Shade(eng::Color32 c, float k) {
    // Clamping comes before the cast because a float far outside 0..255 has no defined uint8_t
    // value. The fraction is cut off: 196 at 0.9 gives 176.4, stored as 176.
    auto f = [k](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * k, 0.0f, 255.0f)); };
    return eng::Color32(f(c.r), f(c.g), f(c.b), 255);
}

}  // namespace

void Scenery::LateUpdate() {
    if (m_IsBuilt) return;
    const GameManager* gm = GameManager::Instance();
    const StageManager* stage = gm ? gm->Stage() : nullptr;
    // Relies on the order of GameState: states before FadeIn are too early. Each early return
    // leaves m_IsBuilt false, so the next call tries again.
    if (!stage || gm->CurrentState() < GameManager::GameState::FadeIn) return;
    const Goal* goal = eng::FindObjectOfType<Goal>();
    if (!goal) return;
    const eng::Vector3 goalAt = goal->transform()->position();
    const eng::Transform* bossPoint = goal->BossPoint();
    const eng::Vector3 arena = bossPoint ? bossPoint->position() : goalAt + eng::Vector3(0, 0, 12);
    // The arena centre keeps x at 0 and lies 2 units before the boss point. With the goal at z 200
    // and no boss point, arena.z is 212 and the centre 210.
    Build(-30.0f, goalAt.z, stage->GetBoss() != nullptr, eng::Vector3(0.0f, 0.0f, arena.z - 2.0f));
}

namespace {

struct Parts {
    std::shared_ptr<eng::Mesh> cone = eng::MeshBuilder::Cone(0.5f, 1.0f, 7);
    std::shared_ptr<eng::Mesh> trunk = eng::MeshBuilder::Cylinder(0.5f, 1.0f, 5);
    std::shared_ptr<eng::Mesh> ball = eng::MeshBuilder::Sphere(0.5f, 7, 4);
    std::shared_ptr<eng::Mesh> box = eng::MeshBuilder::Box(eng::Vector3(1.0f));
    std::shared_ptr<eng::Mesh> disc = eng::MeshBuilder::Cylinder(1.0f, 1.0f, 28);
};

}  // namespace

void Scenery::AddStretch(eng::Mesh& mesh, float z0, float z1, float fenceEnd, bool hasArena,
                         const eng::Vector3& arenaCenter) {
    const Parts parts;
    // The start z is mixed into the seed, so the stretch at 0 uses m_Seed itself and a tail from
    // 162 gets another layout. The same inputs give the same scenery again.
    Dice dice{m_Seed + static_cast<uint32_t>(static_cast<int>(z0) * 7919)};
    const eng::Color32 leaves[] = {{62, 160, 72, 255}, {46, 138, 80, 255}, {96, 178, 64, 255}, {38, 120, 66, 255}};
    const eng::Color32 bark(120, 82, 52, 255);
    const eng::Color32 stone(150, 148, 140, 255);
    const eng::Color32 wood(196, 150, 98, 255);
    for (int side = -1; side <= 1; side += 2) {
        // A low wooden fence along the kerb, a post every 2.5 units and two rails, broken here and there.
        for (float z = z0; z + 2.5f <= std::min(z1, fenceEnd) + 0.01f; z += 2.5f) {
            // One draw decides a whole panel, so about 12 in 100 lose their post and both rails
            // together. In a 48-unit stretch the last panel starts at 45 and ends at 47.5.
            if (dice.Next() < 0.12f) continue;
            const float x = side * (m_RoadHalfWidth + 1.0f);
            Append(mesh, *parts.box, {x, 0.25f, z}, 0.0f, {0.16f, 0.9f, 0.16f}, wood);
            Append(mesh, *parts.box, {x, 0.45f, z + 1.25f}, 0.0f, {0.08f, 0.1f, 2.5f}, Shade(wood, 0.9f));
            Append(mesh, *parts.box, {x, 0.15f, z + 1.25f}, 0.0f, {0.08f, 0.1f, 2.5f}, Shade(wood, 0.9f));
        }
        // Trees, bushes and rocks further out.
        for (float z = z0 + dice.Range(0.0f, m_Spacing); z < z1; z += m_Spacing * dice.Range(0.5f, 1.3f)) {
            // The draws from here to leaf happen before the arena test, so a spot it skips does
            // not shift the random sequence of what follows. m_Spacing must be above zero, or z
            // would not advance.
            const float x = side * dice.Range(m_RoadHalfWidth + 2.2f, m_Reach);
            const float kind = dice.Next();
            const float yaw = dice.Range(0.0f, 360.0f);
            const float size = dice.Range(0.0f, 1.0f);
            // Next stays below 1, so the index is at most 3, the last leaf colour.
            const eng::Color32 leaf = leaves[static_cast<int>(dice.Next() * 3.99f)];
            if (hasArena && std::hypot(x - arenaCenter.x, z - arenaCenter.z) < m_ArenaRadius + 2.5f) continue;
            // Of the spots kept, about 55% become firs, 25% bushes and 20% rocks.
            if (kind < 0.55f) {  // a fir: a trunk under two cones
                const float h = 2.2f + 1.6f * size;
                Append(mesh, *parts.trunk, {x, h * 0.15f, z}, yaw, {0.35f, h * 0.3f, 0.35f}, bark);
                Append(mesh, *parts.cone, {x, h * 0.5f, z}, yaw, {h * 0.55f, h * 0.55f, h * 0.55f}, leaf);
                Append(mesh, *parts.cone, {x, h * 0.8f, z}, yaw + 20.0f, {h * 0.4f, h * 0.45f, h * 0.4f},
                       Shade(leaf, 1.12f));
            } else if (kind < 0.8f) {  // a bush
                const float b = 0.8f + 0.7f * size;
                Append(mesh, *parts.ball, {x, b * 0.3f, z}, yaw, {b * 1.3f, b * 0.9f, b * 1.2f}, Shade(leaf, 0.95f));
            } else {  // a rock
                const float r = 0.5f + 0.8f * size;
                Append(mesh, *parts.ball, {x, r * 0.15f, z}, yaw, {r * 1.4f, r * 0.8f, r}, Shade(stone, 0.85f + 0.25f * size));
            }
        }
    }
    if (!hasArena) return;
    // A low round stone floor under the fight, a darker rim and pillars with lamps around its far half.
    const eng::Vector3 c = arenaCenter;
    Append(mesh, *parts.disc, {c.x, -0.18f, c.z}, 0.0f, {m_ArenaRadius + 0.6f, 0.38f, m_ArenaRadius + 0.6f},
           eng::Color32(112, 104, 124, 255));
    Append(mesh, *parts.disc, {c.x, -0.14f, c.z}, 0.0f, {m_ArenaRadius, 0.32f, m_ArenaRadius},
           eng::Color32(176, 168, 186, 255));
    Append(mesh, *parts.disc, {c.x, -0.12f, c.z}, 0.0f, {m_ArenaRadius * 0.55f, 0.3f, m_ArenaRadius * 0.55f},
           eng::Color32(200, 120, 110, 255));
    for (int i = 0; i < 7; ++i) {
        // Seven pillars span 200 degrees in steps of 33.3: i = 0 is at -10, i = 3 at 90, straight
        // beyond the centre along +Z, and i = 6 at 190.
        const float a = glm::radians(-10.0f + i * 200.0f / 6.0f);  // the far side, away from the road
        const eng::Vector3 p{c.x + std::cos(a) * (m_ArenaRadius + 0.2f), 0.0f,
                             c.z + std::sin(a) * (m_ArenaRadius + 0.2f)};
        Append(mesh, *parts.trunk, {p.x, 1.0f, p.z}, 0.0f, {0.7f, 2.0f, 0.7f}, Shade(stone, 1.05f));
        Append(mesh, *parts.box, {p.x, 2.1f, p.z}, 45.0f, {0.95f, 0.25f, 0.95f}, Shade(stone, 0.85f));
        Append(mesh, *parts.ball, {p.x, 2.45f, p.z}, 0.0f, {0.45f, 0.55f, 0.45f}, eng::Color32(255, 170, 60, 255));
    }
}

void Scenery::Place(const std::shared_ptr<eng::Mesh>& mesh, const eng::Vector3& position, float yawDegrees) {
    eng::GameObject* go = eng::GameObject::Create("SceneryPiece", transform());
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(eng::Quat::Euler(0.0f, yawDegrees, 0.0f));
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(m_Material);
}

void Scenery::Build(float startZ, float goalZ, bool hasArena, const eng::Vector3& arenaCenter) {
    m_IsBuilt = true;
    m_HasArena = hasArena;
    // Loaded before the first Place call, which gives m_Material to each renderer.
    if (!m_Material) m_Material = eng::Resources::Load<eng::Material>("Materials/Default");
    // The road up to the goal: one stretch repeated (every other copy turned around, so the sides swap and
    // the pattern does not march), drawn together. Past the last whole stretch: a tail of its own with the
    // arena, which stops the fence at the goal.
    auto stretch = std::make_shared<eng::Mesh>();
    AddStretch(*stretch, 0.0f, m_StretchLength, m_StretchLength, false, {});
    stretch->MarkChanged();
    m_Mesh = stretch;
    // From -30 to 200 with 48-unit stretches, 230 / 48 = 4.79 gives 4 copies and a tail from 162.
    // A goal behind the start gives 0 copies. m_StretchLength must be above zero.
    const int copies = std::max(0, static_cast<int>(std::floor((goalZ - startZ) / m_StretchLength)));
    for (int i = 0; i < copies; ++i) {
        const float z0 = startZ + static_cast<float>(i) * m_StretchLength;
        // Half a turn about Y sends local z to -z, so a turned copy is placed at its far end to
        // cover the same z0 to z0 + m_StretchLength.
        if (i % 2 == 0) Place(stretch, {0.0f, 0.0f, z0}, 0.0f);
        else Place(stretch, {0.0f, 0.0f, z0 + m_StretchLength}, 180.0f);
    }
    const float tailStart = startZ + static_cast<float>(copies) * m_StretchLength;
    auto tail = std::make_shared<eng::Mesh>();
    // The tail's vertices already carry their course positions, so it is placed at the origin,
    // unlike the stretch, which is modelled from 0.
    AddStretch(*tail, tailStart, goalZ + (hasArena ? 45.0f : 70.0f), goalZ, hasArena, arenaCenter);
    tail->MarkChanged();
    m_TailMesh = tail;
    Place(tail, {0.0f, 0.0f, 0.0f}, 0.0f);
}
