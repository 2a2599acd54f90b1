// Bodies riding a formation (PhysicsWorld::AddFormation): whatever the formation and its units do, the
// messages, queries and velocities are the ones the same scene gives without the formation.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/Reflect.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;
using Log = std::vector<std::string>;

// Writes every trigger message it receives into a shared log as "<step> <object> <kind>:<other>".
class FormationProbe : public eng::Component {
    MR_TYPE(FormationProbe, eng::Component)
    void OnTriggerEnter(eng::Collider* other) override { Note("Enter", other); }
    void OnTriggerStay(eng::Collider* other) override { Note("Stay", other); }
    void OnTriggerExit(eng::Collider* other) override { Note("Exit", other); }
    void Note(const char* what, eng::Collider* other) {
        if (log)
            log->push_back(std::to_string(*step) + " " + gameObject()->name() + " " + what + ":" +
                           other->gameObject()->name());
    }
    Log* log = nullptr;
    const int* step = nullptr;
};
MR_DEFINE_TYPE(FormationProbe)

// What happens to the formation during a run.
enum class Motion {
    Straight,       // runs straight ahead
    Turning,        // runs ahead and turns about the vertical
    Reforming,      // some units change places within the formation for a while
    Growing,        // the formation is scaled up half-way
    LeavingUnit,    // a unit leaves the formation (re-parented to the scene) and runs on its own
    DestroyedUnit,  // a unit is destroyed in the middle of a gate
    Teleported,     // the formation jumps back to its start once
    SwitchedOffUnit,  // a unit is switched off in the middle of a gate and on again inside a trigger
};

struct FormationCase {
    const char* name;
    Motion motion;
};

class PhysicsFormationTest : public test::EngineTest, public testing::WithParamInterface<FormationCase> {
protected:
    static constexpr int kSteps = 90;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;

    GameObject* Probed(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* probe = go->AddComponent<FormationProbe>();
        probe->log = &m_Log;
        probe->step = &m_Step;
        return go;
    }
    static void Trigger(GameObject* go, float radius) {
        auto* s = go->AddComponent<eng::SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(true);
    }
    static eng::Rigidbody* Kinematic(GameObject* go) {
        auto* rb = go->AddComponent<eng::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        return rb;
    }

    // A solid part of a unit on a child object: a ball, or an upright capsule.
    static void Part(GameObject* unit, Vector3 at, bool capsule) {
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(unit->transform(), false);
        model->transform()->SetLocalPosition(at);
        if (capsule) {
            auto* c = model->AddComponent<eng::CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(1.0f);
        } else {
            model->AddComponent<eng::SphereCollider>()->SetRadius(0.3f);
        }
    }

    // Runs the scene: a formation of kColumns × kRows units (kinematic bodies with a solid ball or
    // capsule on a child object, one with two balls) runs through a gate, past a watcher's wide
    // trigger, through a lying capsule trigger, past a trigger on a layer that ignores the units,
    // against an oncoming ball, with a ray and a sphere query every step; the first unit senses its
    // neighbours with a trigger of its own. Returns everything observed.
    Log Run(Motion motion, bool asFormation) {
        m_Log.clear();
        m_Step = 0;
        eng::PhysicsWorld* physics = eng::PhysicsWorld::Current();
        constexpr int kGhostLayer = 5;
        physics->SetLayersCollide(kGhostLayer, 0, false);
        GameObject* formation = GameObject::Create("Formation");
        if (asFormation) physics->AddFormation(formation->transform());
        std::vector<GameObject*> units;
        for (int i = 0; i < kColumns * kRows; ++i) {
            GameObject* unit = Probed("U" + std::to_string(i));
            unit->transform()->SetParent(formation->transform(), false);
            unit->transform()->SetLocalPosition(
                {0.9f * static_cast<float>(i % kColumns) - 1.35f, 0.0f, 0.9f * static_cast<float>(i / kColumns)});
            Kinematic(unit);
            Part(unit, {0.0f, 0.3f, 0.0f}, i % 4 == 1);
            if (i == 6) Part(unit, {0.0f, 0.9f, 0.0f}, false);  // two parts: a compound shape
            units.push_back(unit);
        }
        // Its own parts never report to it; its neighbours' do.
        GameObject* sense = GameObject::Create("Sense");
        sense->transform()->SetParent(units[0]->transform(), false);
        Trigger(sense, 1.0f);
        GameObject* gate = Probed("Gate");
        gate->transform()->SetPosition({0.0f, 0.5f, 8.0f});
        auto* box = gate->AddComponent<eng::BoxCollider>();
        box->SetSize({6.0f, 2.0f, 0.5f});
        box->SetIsTrigger(true);
        GameObject* watcher = Probed("Watcher");
        watcher->transform()->SetPosition({4.0f, 0.0f, 14.0f});
        Kinematic(watcher);
        Trigger(watcher, 3.0f);
        GameObject* bar = Probed("Bar");
        bar->transform()->SetPosition({-2.0f, 0.5f, 10.0f});
        auto* capsule = bar->AddComponent<eng::CapsuleCollider>();
        capsule->SetDirection(eng::CapsuleCollider::Direction::X);
        capsule->SetRadius(0.6f);
        capsule->SetHeight(4.2f);
        capsule->SetIsTrigger(true);
        GameObject* ghost = Probed("Ghost");
        ghost->SetLayer(kGhostLayer);
        ghost->transform()->SetPosition({-0.5f, 0.3f, 11.0f});
        Trigger(ghost, 1.5f);
        GameObject* ball = Probed("Ball");
        ball->transform()->SetPosition({0.45f, 0.3f, 20.0f});
        Kinematic(ball);
        Trigger(ball, 0.25f);

        const float dt = 1.0f / 60.0f;
        for (m_Step = 0; m_Step < kSteps; ++m_Step) {
            eng::Transform* ft = formation->transform();
            ft->SetPosition(ft->position() + Vector3(0.0f, 0.0f, 0.2f));
            if (motion == Motion::Turning) ft->SetRotation(eng::Quat::Euler({0.0f, 0.8f * static_cast<float>(m_Step), 0.0f}));
            if (motion == Motion::Reforming && m_Step >= 30 && m_Step < 40)
                for (int i = 0; i < kColumns; ++i) {
                    eng::Transform* t = units[static_cast<size_t>(i)]->transform();
                    t->SetLocalPosition(t->localPosition() + Vector3(0.0f, 0.0f, 0.05f));
                }
            if (motion == Motion::Growing && m_Step == 35) ft->SetLocalScale(Vector3(1.5f));
            if (motion == Motion::LeavingUnit && m_Step == 32) units[5]->transform()->SetParent(nullptr, true);
            if (motion == Motion::LeavingUnit && m_Step >= 32) {
                eng::Transform* t = units[5]->transform();
                t->SetPosition(t->position() + Vector3(0.05f, 0.0f, 0.1f));
            }
            if (motion == Motion::DestroyedUnit && m_Step == 38) {
                GameObject::Destroy(units[2]);
                units[2] = nullptr;
            }
            if (motion == Motion::Teleported && m_Step == 45) ft->SetPosition(Vector3(0.0f));
            if (motion == Motion::SwitchedOffUnit && (m_Step == 36 || m_Step == 56)) units[5]->SetActive(m_Step == 56);
            ball->transform()->SetPosition(ball->transform()->position() - Vector3(0.0f, 0.0f, 0.15f));
            engine->Step(dt);
            if (motion == Motion::Straight && m_Step > 2 && m_Step < 20) {
                // Standing still in the formation, no unit needs its pose made at a sync.
                physics->SyncTransforms();
                if (asFormation) {
                    EXPECT_EQ(physics->ridingBodyCount(), units.size()) << "step " << m_Step;
                    EXPECT_EQ(physics->stillBodyCount(), units.size()) << "step " << m_Step;
                }
            }

            // Queries between steps see the units where they are.
            eng::RaycastHit hit;
            const Vector3 origin = ft->position() + Vector3(-5.0f, 0.3f, 0.9f);
            if (eng::Physics::Raycast(origin, Vector3(1.0f, 0.0f, 0.0f), hit, 20.0f)) {
                char text[96];
                std::snprintf(text, sizeof text, "%d ray %s %.5f", m_Step, hit.collider->transform()->parent()
                                                                               ? hit.collider->transform()->parent()->gameObject()->name().c_str()
                                                                               : "-",
                              static_cast<double>(hit.distance));
                m_Log.push_back(text);
            }
            std::string near = std::to_string(m_Step) + " near";
            for (eng::Collider* c : eng::Physics::OverlapSphere(ft->position() + Vector3(0.0f, 0.3f, 0.9f), 0.8f))
                if (c->transform()->parent()) near += " " + c->transform()->parent()->gameObject()->name();
            m_Log.push_back(near);

        }
        m_Velocity = units[0]->GetComponent<eng::Rigidbody>()->velocity();
        for (GameObject* u : units)
            if (u) GameObject::Destroy(u);
        GameObject::Destroy(formation);
        GameObject::Destroy(gate);
        GameObject::Destroy(watcher);
        GameObject::Destroy(bar);
        GameObject::Destroy(ghost);
        GameObject::Destroy(ball);
        engine->Step(dt);
        return m_Log;
    }

    Log m_Log;
    int m_Step = 0;
    Vector3 m_Velocity{0.0f};  // of the first unit after the last step
};

TEST_P(PhysicsFormationTest, ReportsWhatTheSameSceneReportsWithoutTheFormation) {
    const Motion motion = GetParam().motion;
    const Log riding = Run(motion, true);
    const Vector3 ridingVelocity = m_Velocity;
    Boot(test::HeadlessConfig());
    const Log plain = Run(motion, false);
    // The scene is busy enough to mean something: units enter and leave triggers, the ray meets them.
    auto seen = [&](const char* what) {
        for (const std::string& s : plain)
            if (s.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(seen(" Enter:Model"));
    EXPECT_TRUE(seen(" Exit:Model"));
    EXPECT_TRUE(seen(" ray U"));
    EXPECT_TRUE(seen("U0 Enter:Model"));  // its trigger meets its neighbours
    EXPECT_TRUE(seen("Bar Enter:Model"));
    EXPECT_FALSE(seen("Ghost "));
    EXPECT_EQ(riding, plain);
    for (size_t i = 0; i < std::min(riding.size(), plain.size()); ++i)
        if (riding[i] != plain[i]) {
            ADD_FAILURE() << "first difference: \"" << riding[i] << "\" riding, \"" << plain[i] << "\" without";
            break;
        }
    // A unit standing still in its formation moves with it (here: about 10 m/s ahead, turning or not).
    EXPECT_NEAR(ridingVelocity.x, m_Velocity.x, 1e-3f);
    EXPECT_NEAR(ridingVelocity.y, m_Velocity.y, 1e-3f);
    EXPECT_NEAR(ridingVelocity.z, m_Velocity.z, 1e-3f);
    EXPECT_GT(m_Velocity.z, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Motions, PhysicsFormationTest,
                         testing::Values(FormationCase{"Straight", Motion::Straight},
                                         FormationCase{"Turning", Motion::Turning},
                                         FormationCase{"Reforming", Motion::Reforming},
                                         FormationCase{"Growing", Motion::Growing},
                                         FormationCase{"LeavingUnit", Motion::LeavingUnit},
                                         FormationCase{"DestroyedUnit", Motion::DestroyedUnit},
                                         FormationCase{"Teleported", Motion::Teleported},
                                         FormationCase{"SwitchedOffUnit", Motion::SwitchedOffUnit}),
                         [](const testing::TestParamInfo<FormationCase>& info) { return info.param.name; });

class PhysicsFormationLifetime : public test::EngineTest {};

TEST_F(PhysicsFormationLifetime, AFormationThatIsDestroyedLeavesItsUnitsInTheWorld) {
    eng::PhysicsWorld* physics = eng::PhysicsWorld::Current();
    GameObject* formation = GameObject::Create("Formation");
    physics->AddFormation(formation->transform());
    GameObject* unit = GameObject::Create("Unit");
    unit->transform()->SetParent(formation->transform(), false);
    auto* rb = unit->AddComponent<eng::Rigidbody>();
    rb->SetIsKinematic(true);
    unit->AddComponent<eng::SphereCollider>()->SetRadius(0.5f);
    for (int i = 0; i < 3; ++i) {
        formation->transform()->SetPosition({0.0f, 0.0f, static_cast<float>(i)});
        engine->Step(1.0f / 60.0f);
    }
    ASSERT_EQ(physics->ridingBodyCount(), 1u);
    unit->transform()->SetParent(nullptr, true);
    GameObject::Destroy(formation);
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(physics->ridingBodyCount(), 0u);
    // Still found where it is, on its own.
    const std::vector<eng::Collider*> found = eng::Physics::OverlapSphere({0.0f, 0.0f, 2.0f}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), unit);
}

}  // namespace
