// The physics step during a run: a crowd of kinematic units (capsules) in ring formation moving along +Z
// through the road's triggers (150 panel boxes, 30 enemy search spheres), with every trigger message
// delivered to a component on both sides. Reports the cost of one fixed step (transform sync, Bullet's
// step, contact collection and dispatch) and the touching pairs per step.
#include "bench/BenchMain.h"
#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;

// Counts the trigger messages it hears.
class TouchCounter : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider*) override { ++enters; }
    void OnTriggerStay(eng::Collider*) override { ++stays; }
    void OnTriggerExit(eng::Collider*) override { ++exits; }
    long enters = 0, stays = 0, exits = 0;
};

constexpr float kSpeed = 8.0f;    // forward speed of the group, units per second
constexpr float kRowSpacing = 8;  // between rows of panels
constexpr int kRows = 50;         // 3 panels each: 150 boxes
constexpr int kSearchSpheres = 30;
constexpr float kCourseStart = 10;
constexpr float kCourseLength = kCourseStart + kRows * kRowSpacing + 20;

class Course {
public:
    explicit Course(int unitCount) {
        eng::EngineConfig cfg;
        cfg.firstScene = "";
        cfg.fixedFrameTime = 0.02f;
        cfg.seed = 1;
        cfg.dataDir = "/tmp/mr-bench-data";
        engine = std::make_unique<eng::Engine>(cfg);
        engine->Start();
        physics = engine->GetSubsystem<eng::PhysicsWorld>();

        for (int row = 0; row < kRows; ++row) {
            for (int lane = 0; lane < 3; ++lane) {
                GameObject* panel = GameObject::Create("Panel");
                panel->transform()->SetPosition({(static_cast<float>(lane) - 1) * 2.4f, 1,
                                                 kCourseStart + static_cast<float>(row) * kRowSpacing});
                auto* box = panel->AddComponent<eng::BoxCollider>();
                box->SetSize({2.2f, 2, 0.4f});
                box->SetIsTrigger(true);
                panel->AddComponent<TouchCounter>();
            }
        }
        for (int i = 0; i < kSearchSpheres; ++i) {
            GameObject* enemy = GameObject::Create("Enemy");
            enemy->transform()->SetPosition(
                {static_cast<float>(i % 3 - 1) * 3.0f, 1, kCourseStart + 6 + static_cast<float>(i) * 13});
            auto* sphere = enemy->AddComponent<eng::SphereCollider>();
            sphere->SetRadius(4);
            sphere->SetIsTrigger(true);
            enemy->AddComponent<TouchCounter>();
        }
        // Rings of 6, 12, 18, ... units, 0.5 apart.
        for (int ring = 1; static_cast<int>(units.size()) < unitCount; ++ring) {
            const int onRing = 6 * ring;
            for (int k = 0; k < onRing && static_cast<int>(units.size()) < unitCount; ++k) {
                const float a = 2 * eng::Mathf::PI * static_cast<float>(k) / static_cast<float>(onRing);
                offsets.push_back({0.5f * static_cast<float>(ring) * std::cos(a), 0,
                                   0.5f * static_cast<float>(ring) * std::sin(a)});
                GameObject* unit = GameObject::Create("Unit");
                auto* capsule = unit->AddComponent<eng::CapsuleCollider>();
                capsule->SetRadius(0.25f);
                capsule->SetHeight(1);
                capsule->SetCenter({0, 0.5f, 0});
                unit->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
                counters.push_back(unit->AddComponent<TouchCounter>());
                units.push_back(unit->transform());
            }
        }
        Place();
    }

    // Moves the group one step forward (back to the start after the end of the course).
    void Advance() {
        z += kSpeed * 0.02f;
        if (z > kCourseLength) z = 0;
        Place();
    }
    void Place() {
        for (size_t i = 0; i < units.size(); ++i)
            units[i]->SetPosition(Vector3(0, 0, z) + offsets[i]);
    }
    // One lap, so that every pool and buffer has reached its working size.
    void WarmUp() {
        for (float travelled = 0; travelled < kCourseLength + 1; travelled += kSpeed * 0.02f) {
            Advance();
            physics->FixedStep();
        }
    }
    long Stays() const {
        long n = 0;
        for (TouchCounter* c : counters)
            n += c->stays;
        return n;
    }

    std::unique_ptr<eng::Engine> engine;
    eng::PhysicsWorld* physics = nullptr;
    std::vector<eng::Transform*> units;
    std::vector<Vector3> offsets;
    std::vector<TouchCounter*> counters;
    float z = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
    Course course(static_cast<int>(state.range(0)));
    course.WarmUp();
    size_t pairs = 0;
    int64_t steps = 0;
    const long staysBefore = course.Stays();
    for (auto _ : state) {
        course.Advance();
        const auto t0 = std::chrono::steady_clock::now();
        course.physics->FixedStep();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        pairs += course.physics->touchingPairCount();
        ++steps;
    }
    state.counters["units"] = static_cast<double>(course.units.size());
    state.counters["pairs/step"] = steps ? static_cast<double>(pairs) / static_cast<double>(steps) : 0;
    state.counters["unitStays/step"] =
        steps ? static_cast<double>(course.Stays() - staysBefore) / static_cast<double>(steps) : 0;
}

BENCHMARK(BM_PhysicsStep)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(5)
    ->ComputeStatistics("min", mr_bench::Min)
    ->ReportAggregatesOnly(true);

}  // namespace

MR_BENCHMARK_MAIN()
