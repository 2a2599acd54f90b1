#pragma once
// The crowd-over-gates scene that the peer programs (Godot 3 headless with Bullet or its own physics, and
// raw Bullet) also run, built from our engine's parts: N kinematic sphere units (radius 0.2) in rings
// (ring k holds 6k units 0.5k from the centre unit) starting at z = -10, y = 0.5 and moving +0.2 m along
// Z every 1/60 s step, through 100 static full-width trigger boxes (half extents 10 x 1.5 x 0.25) one
// metre apart from z = 5. Every gate counts the enter and exit messages it hears.
//
// Units move in a component's FixedUpdate, then the world's fixed step runs the physics: one engine frame
// (Step) is one step of the scene. Units never pair with each other (kinematic bodies are crowd proxies),
// as the peers mask them apart.
#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace peer {

constexpr int kGates = 100;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kSpeed = 0.2f;       // metres per step
constexpr float kUnitRadius = 0.2f;
constexpr float kRingSpacing = 0.5f;
constexpr float kCrowdZ = -10.0f, kUnitY = 0.5f;
constexpr float kGateZ = 5.0f, kGateSpacing = 1.0f;
constexpr float kGateHalfWidth = 10.0f, kGateHalfHeight = 1.5f, kGateHalfDepth = 0.25f;

// Offsets of the units from the crowd's centre, ring by ring (x, z).
inline std::vector<std::pair<float, float>> RingOffsets(int count) {
    std::vector<std::pair<float, float>> offsets;
    if (count > 0) offsets.push_back({0.0f, 0.0f});
    for (int ring = 1; static_cast<int>(offsets.size()) < count; ++ring) {
        const int onRing = 6 * ring;
        const float radius = static_cast<float>(ring) * kRingSpacing;
        for (int k = 0; k < onRing && static_cast<int>(offsets.size()) < count; ++k) {
            const float a = 6.28318530718f * static_cast<float>(k) / static_cast<float>(onRing);
            offsets.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
    }
    return offsets;
}

// Counts the trigger messages a gate hears.
class GateCounter : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider*) override { ++enters; }
    void OnTriggerExit(eng::Collider*) override { ++exits; }
    long enters = 0, exits = 0;
};

// Moves every unit to its place of the current step, before the physics of that step.
class CrowdMover : public eng::Component {
public:
    void FixedUpdate() override {
        if (!moving) return;
        ++step;
        const float dz = static_cast<float>(step) * kSpeed;
        for (size_t i = 0; i < units.size(); ++i)
            units[i]->SetPosition({offsets[i].first, kUnitY, kCrowdZ + offsets[i].second + dz});
    }
    std::vector<eng::Transform*> units;
    std::vector<std::pair<float, float>> offsets;
    bool moving = false;  // off: the crowd stands at its start (the warm-up)
    int step = 0;         // steps moved
};

// A headless engine holding the scene.
class Scene {
public:
    explicit Scene(int unitCount, const std::string& dataDir) {
        eng::EngineConfig cfg;
        cfg.firstScene = "";
        cfg.fixedFrameTime = kStep;
        cfg.seed = 1;
        cfg.dataDir = dataDir;
        engine = std::make_unique<eng::Engine>(cfg);
        ok = engine->Start();
        engine->time().fixedDeltaTime = kStep;  // one physics step per frame

        for (int g = 0; g < kGates; ++g) {
            eng::GameObject* gate = eng::GameObject::Create("Gate");
            gate->transform()->SetPosition({0, 1, kGateZ + static_cast<float>(g) * kGateSpacing});
            auto* box = gate->AddComponent<eng::BoxCollider>();
            box->SetSize({2 * kGateHalfWidth, 2 * kGateHalfHeight, 2 * kGateHalfDepth});
            box->SetIsTrigger(true);
            gates.push_back(gate->AddComponent<GateCounter>());
        }
        mover = eng::GameObject::Create("Crowd")->AddComponent<CrowdMover>();
        mover->offsets = RingOffsets(unitCount);
        for (const auto& [x, z] : mover->offsets) {
            eng::GameObject* unit = eng::GameObject::Create("Unit");
            unit->transform()->SetPosition({x, kUnitY, kCrowdZ + z});
            unit->AddComponent<eng::SphereCollider>()->SetRadius(kUnitRadius);
            unit->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
            mover->units.push_back(unit->transform());
        }
    }
    ~Scene() { engine.reset(); }

    // Frames with the crowd at its start, then the crowd moves from the next frame on.
    void WarmUp(int frames) {
        engine->RunFrames(frames);
        mover->moving = true;
    }
    long Enters() const {
        long n = 0;
        for (const GateCounter* g : gates) n += g->enters;
        return n;
    }
    long Exits() const {
        long n = 0;
        for (const GateCounter* g : gates) n += g->exits;
        return n;
    }

    std::unique_ptr<eng::Engine> engine;
    bool ok = false;
    CrowdMover* mover = nullptr;
    std::vector<GateCounter*> gates;
};

}  // namespace peer
