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

MR_DEFINE_TYPE(Scenery, m_RoadHalfWidth, m_Reach, m_Spacing, m_ArenaRadius, m_Seed)

namespace {

// A small random source of the scenery's own (the game's random numbers must not move).
struct Dice {
    uint32_t state;
    float Next() {  // 0..1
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
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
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
    auto f = [k](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * k, 0.0f, 255.0f)); };
    return eng::Color32(f(c.r), f(c.g), f(c.b), 255);
}

}  // namespace

void Scenery::LateUpdate() {
    if (m_IsBuilt) return;
    const GameManager* gm = GameManager::Instance();
    const StageManager* stage = gm ? gm->Stage() : nullptr;
    if (!stage || gm->CurrentState() < GameManager::GameState::FadeIn) return;
    const Goal* goal = eng::FindObjectOfType<Goal>();
    if (!goal) return;
    const eng::Vector3 goalAt = goal->transform()->position();
    const eng::Transform* bossPoint = goal->BossPoint();
    const eng::Vector3 arena = bossPoint ? bossPoint->position() : goalAt + eng::Vector3(0, 0, 12);
    Build(-30.0f, goalAt.z, stage->GetBoss() != nullptr, eng::Vector3(0.0f, 0.0f, arena.z - 2.0f));
}

void Scenery::Build(float startZ, float goalZ, bool hasArena, const eng::Vector3& arenaCenter) {
    m_IsBuilt = true;
    m_HasArena = hasArena;
    const auto cone = eng::MeshBuilder::Cone(0.5f, 1.0f, 7);
    const auto trunk = eng::MeshBuilder::Cylinder(0.5f, 1.0f, 5);
    const auto ball = eng::MeshBuilder::Sphere(0.5f, 7, 4);
    const auto box = eng::MeshBuilder::Box(eng::Vector3(1.0f));
    const auto disc = eng::MeshBuilder::Cylinder(1.0f, 1.0f, 28);

    auto mesh = std::make_shared<eng::Mesh>();
    Dice dice{m_Seed};
    const eng::Color32 leaves[] = {{62, 160, 72, 255}, {46, 138, 80, 255}, {96, 178, 64, 255}, {38, 120, 66, 255}};
    const eng::Color32 bark(120, 82, 52, 255);
    const eng::Color32 stone(150, 148, 140, 255);
    const eng::Color32 wood(196, 150, 98, 255);
    const float endZ = goalZ + (hasArena ? 40.0f : 70.0f);

    for (int side = -1; side <= 1; side += 2) {
        // A low wooden fence along the kerb, a post every 2.5 units and two rails, broken here and there.
        for (float z = startZ; z < goalZ; z += 2.5f) {
            if (dice.Next() < 0.12f) continue;
            const float x = side * (m_RoadHalfWidth + 1.0f);
            Append(*mesh, *box, {x, 0.25f, z}, 0.0f, {0.16f, 0.9f, 0.16f}, wood);
            Append(*mesh, *box, {x, 0.45f, z + 1.25f}, 0.0f, {0.08f, 0.1f, 2.5f}, Shade(wood, 0.9f));
            Append(*mesh, *box, {x, 0.15f, z + 1.25f}, 0.0f, {0.08f, 0.1f, 2.5f}, Shade(wood, 0.9f));
        }
        // Trees, bushes and rocks further out, denser towards the far edge.
        for (float z = startZ; z < endZ; z += m_Spacing * dice.Range(0.5f, 1.3f)) {
            const float near = m_RoadHalfWidth + 2.2f;
            const float x = side * dice.Range(near, m_Reach);
            if (hasArena && std::hypot(x - arenaCenter.x, z - arenaCenter.z) < m_ArenaRadius + 2.5f) continue;
            const float kind = dice.Next();
            const float yaw = dice.Range(0.0f, 360.0f);
            if (kind < 0.55f) {  // a fir: a trunk under two cones
                const float h = dice.Range(2.2f, 3.8f);
                const eng::Color32 leaf = leaves[static_cast<int>(dice.Next() * 3.99f)];
                Append(*mesh, *trunk, {x, h * 0.15f, z}, yaw, {0.35f, h * 0.3f, 0.35f}, bark);
                Append(*mesh, *cone, {x, h * 0.5f, z}, yaw, {h * 0.55f, h * 0.55f, h * 0.55f}, leaf);
                Append(*mesh, *cone, {x, h * 0.8f, z}, yaw + 20.0f, {h * 0.4f, h * 0.45f, h * 0.4f}, Shade(leaf, 1.12f));
            } else if (kind < 0.8f) {  // a bush
                const float s = dice.Range(0.8f, 1.5f);
                const eng::Color32 leaf = leaves[static_cast<int>(dice.Next() * 3.99f)];
                Append(*mesh, *ball, {x, s * 0.3f, z}, yaw, {s * 1.3f, s * 0.9f, s * 1.2f}, Shade(leaf, 0.95f));
            } else {  // a rock
                const float s = dice.Range(0.5f, 1.3f);
                Append(*mesh, *ball, {x, s * 0.15f, z}, yaw, {s * 1.4f, s * 0.8f, s}, Shade(stone, dice.Range(0.85f, 1.1f)));
            }
        }
    }

    if (hasArena) {
        // A low round stone floor under the fight, a darker rim and pillars around its far half.
        const eng::Vector3 c = arenaCenter;
        Append(*mesh, *disc, {c.x, -0.18f, c.z}, 0.0f, {m_ArenaRadius + 0.6f, 0.38f, m_ArenaRadius + 0.6f},
               eng::Color32(112, 104, 124, 255));
        Append(*mesh, *disc, {c.x, -0.14f, c.z}, 0.0f, {m_ArenaRadius, 0.32f, m_ArenaRadius},
               eng::Color32(176, 168, 186, 255));
        Append(*mesh, *disc, {c.x, -0.12f, c.z}, 0.0f, {m_ArenaRadius * 0.55f, 0.3f, m_ArenaRadius * 0.55f},
               eng::Color32(200, 120, 110, 255));
        for (int i = 0; i < 7; ++i) {
            const float a = glm::radians(-10.0f + i * 200.0f / 6.0f);  // the far side, away from the road
            const eng::Vector3 p{c.x + std::cos(a) * (m_ArenaRadius + 0.2f), 0.0f, c.z + std::sin(a) * (m_ArenaRadius + 0.2f)};
            Append(*mesh, *trunk, {p.x, 1.0f, p.z}, 0.0f, {0.7f, 2.0f, 0.7f}, Shade(stone, 1.05f));
            Append(*mesh, *box, {p.x, 2.1f, p.z}, 45.0f, {0.95f, 0.25f, 0.95f}, Shade(stone, 0.85f));
            Append(*mesh, *ball, {p.x, 2.45f, p.z}, 0.0f, {0.45f, 0.55f, 0.45f}, eng::Color32(255, 170, 60, 255));
        }
    }
    mesh->MarkChanged();
    m_Mesh = mesh;

    eng::MeshFilter* filter = gameObject()->GetComponent<eng::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<eng::MeshFilter>();
    filter->SetSharedMesh(mesh);
    eng::MeshRenderer* renderer = gameObject()->GetComponent<eng::MeshRenderer>();
    if (!renderer) {
        renderer = gameObject()->AddComponent<eng::MeshRenderer>();
        renderer->SetSharedMaterial(eng::Resources::Load<eng::Material>("Materials/Default"));
    }
}
