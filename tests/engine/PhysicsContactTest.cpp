// Contact reporting of the physics world: which pairs report, the enter/stay/exit sequence, pairs ending
// silently when a collider leaves the world, dispatch order and safety of handlers that change the scene.
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/Reflect.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;

// Writes every physics message it receives as "<Kind><Phase>:<other object>".
class ContactProbe : public eng::Component {
    MR_TYPE(ContactProbe, eng::Component)
    void OnTriggerEnter(eng::Collider* other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(eng::Collider* other) override { Note("TriggerStay", other); }
    void OnTriggerExit(eng::Collider* other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const eng::Collision& c) override { Note("CollisionEnter", c.collider); }
    // Note() runs before `last` is assigned, so an `onMessage` hook still finds the previous
    // collision there. Enter and exit messages leave `last` alone: a test that reads it needs at
    // least one stay to have arrived.
    void OnCollisionStay(const eng::Collision& c) override {
        Note("CollisionStay", c.collider);
        last = c;
    }
    void OnCollisionExit(const eng::Collision& c) override { Note("CollisionExit", c.collider); }

    // The message is logged, and the other object's name read, before the hook runs. A hook may
    // therefore disable or destroy `other` and the entry that set it off is still in the log.
    void Note(const char* what, eng::Collider* other) {
        log.push_back(std::string(what) + ":" + other->gameObject()->name());
        if (onMessage) onMessage(what, other);
    }
    // Hands over the log and leaves an empty one behind, so each call gives just the messages
    // since the call before. Tests use it both to compare a step's messages and to throw away
    // those of the set-up.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    eng::Collision last;
    // Lets a test act in the middle of dispatch. It gets the bare message name, such as
    // "TriggerEnter", without the ":<other object>" part that the log has; when left empty it is
    // skipped.
    std::function<void(const std::string&, eng::Collider*)> onMessage;
};
MR_DEFINE_TYPE(ContactProbe)

// Listens to trigger entries only.
class EnterProbe : public eng::Component {
    MR_TYPE(EnterProbe, eng::Component)
    void OnTriggerEnter(eng::Collider* other) override { entered.push_back(other->gameObject()->name()); }
    // Names in the order of entry; nothing clears them, so a second touch by the same object adds
    // its name again.
    std::vector<std::string> entered;
};
MR_DEFINE_TYPE(EnterProbe)

using Log = std::vector<std::string>;

// Box() and Ball() make an object with a collider and a probe but no Rigidbody, which the pair
// rules below call static. A test makes it kinematic or dynamic by calling Body() on it
// afterwards.
class PhysicsContactTest : public test::EngineTest {
protected:
    // One frame of exactly one physics step.
    void Step(int n = 1) {
        // Separate frames rather than one long one: each has its own physics step and its own
        // frame end, where objects given to Destroy() go away.
        for (int i = 0; i < n; ++i)
            engine->Step(0.02f);
    }

    // `size` is the full edge length, so a box of size 2 at the origin reaches from -1 to 1 on
    // each axis.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        go->AddComponent<ContactProbe>();
        return go;
    }
    GameObject* Ball(const std::string& name, Vector3 pos, float radius, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* s = go->AddComponent<eng::SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(trigger);
        go->AddComponent<ContactProbe>();
        return go;
    }
    // Gravity is switched off so that a dynamic body stays where the test puts it; the one test
    // that wants a falling ball turns it on again itself.
    static eng::Rigidbody* Body(GameObject* go, bool kinematic) {
        auto* rb = go->AddComponent<eng::Rigidbody>();
        rb->SetIsKinematic(kinematic);
        rb->SetUseGravity(false);
        return rb;
    }
    static ContactProbe* Probe(GameObject* go) { return go->GetComponent<ContactProbe>(); }
};

// ---- Which pairs report ----

enum class Kind { Static, Kinematic, Dynamic };
// Just B's first message is given, since an enter is followed by a stay within the same step.
struct PairCase {
    const char* name;
    Kind kindA;
    bool triggerA;
    Kind kindB;
    bool triggerB;
    const char* expected;  // first message B hears from A, or "" for none
};

class PhysicsPairRules : public PhysicsContactTest, public testing::WithParamInterface<PairCase> {};

// The box covers x from -1 to 1 and the ball x from 0 to 1, so they overlap from the start and a
// single step is enough to show whether the pair reports.
TEST_P(PhysicsPairRules, ReportsOnlyPairsWithABodyAndTheRightKind) {
    const PairCase& c = GetParam();
    GameObject* a = Box("A", {0, 0, 0}, {2, 2, 2}, c.triggerA);
    GameObject* b = Ball("B", {0.5f, 0, 0}, 0.5f, c.triggerB);
    // Static means that no Rigidbody is added at all; kinematic and dynamic differ by the flag
    // passed to Body().
    if (c.kindA != Kind::Static) Body(a, c.kindA == Kind::Kinematic);
    if (c.kindB != Kind::Static) Body(b, c.kindB == Kind::Kinematic);
    Step();
    Log log = Probe(b)->TakeLog();
    // Tests the first character, which is the terminator when no message is expected.
    if (*c.expected == 0) {
        EXPECT_TRUE(log.empty()) << c.name << ": " << testing::PrintToString(log);
    } else {
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_EQ(log[0], std::string(c.expected) + ":A") << c.name;
        EXPECT_FALSE(Probe(a)->TakeLog().empty()) << c.name << ": both sides hear it";
    }
}

// The rule these rows spell out: a pair with a trigger in it reports when at least one side has a
// body, and a kinematic one is enough. Two solids report when at least one of them is dynamic, so
// static or kinematic against kinematic stays silent.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PhysicsPairRules,
    testing::Values(
        PairCase{"static trigger, static solid", Kind::Static, true, Kind::Static, false, ""},
        PairCase{"static solid, static solid", Kind::Static, false, Kind::Static, false, ""},
        PairCase{"static trigger, static trigger", Kind::Static, true, Kind::Static, true, ""},
        PairCase{"static trigger, kinematic solid", Kind::Static, true, Kind::Kinematic, false,
                 "TriggerEnter"},
        PairCase{"static solid, kinematic trigger", Kind::Static, false, Kind::Kinematic, true,
                 "TriggerEnter"},
        PairCase{"kinematic trigger, kinematic trigger", Kind::Kinematic, true, Kind::Kinematic, true,
                 "TriggerEnter"},
        PairCase{"static solid, kinematic solid", Kind::Static, false, Kind::Kinematic, false, ""},
        PairCase{"kinematic solid, kinematic solid", Kind::Kinematic, false, Kind::Kinematic, false, ""},
        PairCase{"static solid, dynamic solid", Kind::Static, false, Kind::Dynamic, false, "CollisionEnter"},
        PairCase{"kinematic solid, dynamic solid", Kind::Kinematic, false, Kind::Dynamic, false,
                 "CollisionEnter"},
        PairCase{"static trigger, dynamic solid", Kind::Static, true, Kind::Dynamic, false, "TriggerEnter"}));

// ---- Enter, stay, exit ----

TEST_F(PhysicsContactTest, MovingThroughATriggerGivesEnterStaysAndOneExit) {
    GameObject* gate = Box("Gate", {0, 0, 5}, {4, 2, 1}, true);
    GameObject* unit = Ball("Unit", {0, 0, 0}, 0.5f, false);
    Body(unit, true);
    Log unitLog;
    for (int i = 0; i < 40; ++i) {  // 0.25 units per step along +Z: z = 0.1 .. 9.85
        // The start at 0.1 keeps the unit off the exact limits z = 4 and z = 6: around them it
        // stands at 3.85 and 4.1, then at 5.85 and 6.1. The expected steps thus do not hang on
        // rounding or on how an exact touch is counted.
        unit->transform()->SetPosition({0, 0, 0.1f + 0.25f * static_cast<float>(i)});
        Step();
        for (const std::string& s : Probe(unit)->TakeLog())
            unitLog.push_back(std::to_string(i) + " " + s);
    }
    // Overlap while |z - 5| < 1 (half depth 0.5 + radius 0.5): steps 16..23.
    Log expected = {"16 TriggerEnter:Gate", "16 TriggerStay:Gate"};
    for (int i = 17; i <= 23; ++i)
        expected.push_back(std::to_string(i) + " TriggerStay:Gate");
    expected.push_back("24 TriggerExit:Gate");
    EXPECT_EQ(unitLog, expected);
    Log gateLog = Probe(gate)->TakeLog();
    EXPECT_EQ(gateLog.front(), "TriggerEnter:Unit");
    EXPECT_EQ(gateLog.back(), "TriggerExit:Unit");
    // One enter, eight stays and one exit make ten messages, and the gate hears as many as the
    // unit does.
    EXPECT_EQ(gateLog.size(), expected.size());
}

TEST_F(PhysicsContactTest, TeleportingApartEndsThePairWithAnExit) {
    Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* unit = Ball("Unit", {0, 0, 0}, 0.5f, false);
    Body(unit, true);
    // Two steps bring the enter and the stays, which are then dropped, so that the next log holds
    // nothing but what the jump causes.
    Step(2);
    Probe(unit)->TakeLog();
    unit->transform()->SetPosition({0, 0, 50});
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), Log{"TriggerExit:Panel"});
    // The exit must come once: further steps apart bring no more messages, and the world no longer
    // counts the pair as touching.
    Step(3);
    EXPECT_TRUE(Probe(unit)->TakeLog().empty());
    EXPECT_EQ(engine->GetSubsystem<eng::PhysicsWorld>()->touchingPairCount(), 0u);
}

// Ways a collider leaves the world, and how it comes back.
struct LeaveCase {
    // `leave` must bring three silent steps for an overlapping unit, and `back` must have it
    // overlap the panel at the origin again.
    const char* name;
    std::function<void(GameObject*)> leave;
    std::function<void(GameObject*)> back;
};

class PhysicsLeaveWorld : public PhysicsContactTest, public testing::WithParamInterface<LeaveCase> {};

// The counterpart of the teleport test: there both colliders stay in the world and moving apart
// gives an exit. Here the collider itself leaves, so the pair is forgotten without a message, and
// the return counts as a first touch with a new enter.
TEST_P(PhysicsLeaveWorld, EndsThePairWithoutExitAndReportsItAnewWhenBack) {
    const LeaveCase& c = GetParam();
    GameObject* panel = Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* unit = Ball("Unit", {0, 0, 0}, 0.5f, false);
    Body(unit, true);
    Step(2);
    Probe(unit)->TakeLog();
    Probe(panel)->TakeLog();

    c.leave(unit);
    Step(3);
    EXPECT_TRUE(Probe(unit)->TakeLog().empty()) << c.name;
    EXPECT_TRUE(Probe(panel)->TakeLog().empty()) << c.name << ": no exit for a collider that left";

    c.back(unit);
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"})) << c.name;
    EXPECT_EQ(Probe(panel)->TakeLog(), (Log{"TriggerEnter:Unit", "TriggerStay:Unit"})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsLeaveWorld,
    testing::Values(
        LeaveCase{"collider disabled",
                  [](GameObject* g) { g->GetComponent<eng::Collider>()->SetEnabled(false); },
                  [](GameObject* g) { g->GetComponent<eng::Collider>()->SetEnabled(true); }},
        LeaveCase{"object deactivated", [](GameObject* g) { g->SetActive(false); },
                  [](GameObject* g) { g->SetActive(true); }},
        LeaveCase{"disabled and enabled within one frame",
                  [](GameObject* g) {
                      // Switching off and on again must drop the pair even though no step runs in
                      // between. If it did not, the move to z = 50 would be an ordinary parting
                      // and the test would hear an exit.
                      g->GetComponent<eng::Collider>()->SetEnabled(false);
                      g->GetComponent<eng::Collider>()->SetEnabled(true);
                      g->transform()->SetPosition({0, 0, 50});  // and away, so nothing is heard meanwhile
                  },
                  [](GameObject* g) {
                      // The collider is already enabled, so moving it back into the panel is
                      // enough.
                      g->transform()->SetPosition({0, 0, 0});
                  }}));

TEST_F(PhysicsContactTest, DisablingInsideTheEnterHandlerSkipsTheStay) {
    GameObject* panel = Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* unit = Ball("Unit", {0, 0, 0}, 0.5f, false);
    Body(unit, true);
    // The panel was created first and hears the enter first. Disabling its collider at that point
    // ends the pair at once, so the panel gets no stay and the unit does not even get its enter.
    Probe(panel)->onMessage = [&](const std::string& what, eng::Collider*) {
        if (what == "TriggerEnter") panel->GetComponent<eng::Collider>()->SetEnabled(false);
    };
    Step();
    EXPECT_EQ(Probe(panel)->TakeLog(), Log{"TriggerEnter:Unit"});
    EXPECT_TRUE(Probe(unit)->TakeLog().empty()) << "the pair was gone before the unit's turn";
    Step(2);
    EXPECT_TRUE(Probe(unit)->TakeLog().empty());
}

TEST_F(PhysicsContactTest, DestroyingTheOtherObjectInsideAHandlerIsSafe) {
    GameObject* panel = Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* doomed = Ball("Doomed", {0, 0, 0}, 0.5f, false);
    GameObject* gone = Ball("Gone", {0.2f, 0, 0}, 0.5f, false);
    GameObject* other = Ball("Other", {-0.2f, 0, 0}, 0.5f, false);
    // The three balls overlap one another as well, but kinematic solids do not report among
    // themselves, so the panel's pairs are the only ones heard.
    for (GameObject* g : {doomed, gone, other})
        Body(g, true);
    // The references turn false once their objects are destroyed, which lets the test ask about
    // them without touching a dead pointer.
    eng::Ref<GameObject> doomedRef(doomed), goneRef(gone);
    // The order of the two checks matters: Destroy() waits for the end of the frame, so `c` can
    // still be read by the second check, while DestroyImmediate() comes last because nothing may
    // use `c` after it.
    Probe(panel)->onMessage = [&](const std::string& what, eng::Collider* c) {
        if (what != "TriggerEnter") return;
        if (c->gameObject()->name() == "Doomed") eng::Object::Destroy(c->gameObject());  // end of frame
        if (c->gameObject()->name() == "Gone") eng::Object::DestroyImmediate(c->gameObject());
    };
    Step();
    EXPECT_FALSE(doomedRef) << "destroyed at the end of the frame";
    EXPECT_FALSE(goneRef);
    Log log = Probe(panel)->TakeLog();
    // Doomed lives until the frame ends and so still gets its stay in this step. Gone went away
    // between its enter and its stay, and Other, whose turn is independent of both, is not
    // skipped.
    EXPECT_NE(std::find(log.begin(), log.end(), "TriggerStay:Doomed"), log.end()) << "still alive this step";
    EXPECT_EQ(std::find(log.begin(), log.end(), "TriggerStay:Gone"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "TriggerStay:Other"), log.end());
    Step(2);
    log = Probe(panel)->TakeLog();
    EXPECT_EQ(log, (Log{"TriggerStay:Other", "TriggerStay:Other"})) << "no exits for the destroyed ones";
}

TEST_F(PhysicsContactTest, PairsAreDispatchedInColliderCreationOrder) {
    // Created in one order, placed in the reverse order along x.
    GameObject* first = Box("First", {2, 0, 0}, {1, 1, 1}, true);
    GameObject* second = Box("Second", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* third = Box("Third", {-2, 0, 0}, {1, 1, 1}, true);
    (void)first;
    (void)second;
    (void)third;
    // The boxes cover x from -2.5 to 2.5 and the capsule, lying along x, is long enough to touch
    // them all in one step. The expected log also shows that a pair's enter and stay come
    // together, before the next pair's enter.
    GameObject* unit = GameObject::Create("Unit");
    auto* cap = unit->AddComponent<eng::CapsuleCollider>();
    cap->SetDirection(eng::CapsuleCollider::Direction::X);
    cap->SetRadius(0.5f);
    cap->SetHeight(6);
    unit->AddComponent<ContactProbe>();
    Body(unit, true);
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), (Log{"TriggerEnter:First", "TriggerStay:First", "TriggerEnter:Second",
                                           "TriggerStay:Second", "TriggerEnter:Third", "TriggerStay:Third"}));
}

// Many pairs at once, placed in an order unlike their creation order, and some of them changing from
// one step to the next: every step reports them by creation order.
class PhysicsManyPairs : public PhysicsContactTest, public testing::WithParamInterface<int> {};

TEST_P(PhysicsManyPairs, AreDispatchedInColliderCreationOrderEveryStep) {
    const int n = GetParam();
    std::vector<GameObject*> panels;
    GameObject* unit = nullptr;
    for (int i = 0; i < n; ++i) {
        // With 70 panels the unit is created after P34 and before P35, with 3 after P0.
        if (i == n / 2) {  // created among the panels: it comes first in some pairs, second in others
            unit = GameObject::Create("Unit");
            auto* cap = unit->AddComponent<eng::CapsuleCollider>();
            cap->SetDirection(eng::CapsuleCollider::Direction::X);
            cap->SetRadius(0.4f);
            // Long enough for the whole row: the capsule is centred at x = 0 and reaches 2n to
            // each side, while the furthest panel ends at 2(n - 1) + 0.5. For n = 3 that is 6
            // against 4.5.
            cap->SetHeight(4.0f * static_cast<float>(n));
            unit->AddComponent<ContactProbe>();
            Body(unit, true);
        }
        // For n = 70 the panels 0, 1, 2 and 3 go to places 0, 37, 4 and 41.
        const int place = (i * 37) % n;  // n is prime to 37: every place once, out of order
        panels.push_back(Box("P" + std::to_string(i), {2.0f * static_cast<float>(place), 0, 0}, {1, 1, 1}, true));
    }
    // The log the unit should hear in a step: enters and stays pair by pair in creation order,
    // then the exits, also in creation order. For n = 3 step 1 gives a stay for P0, a stay for P1
    // and an exit for P2; in step 2 P2 is back with an enter and a stay.
    auto expected = [&](int step) {
        Log log;
        for (int i = 0; i < n; ++i) {
            const bool away = step == 1 && i % 5 == 2;  // moved off in the second step
            if (away) continue;
            if (step == 0 || (step == 2 && i % 5 == 2)) log.push_back("TriggerEnter:P" + std::to_string(i));
            log.push_back("TriggerStay:P" + std::to_string(i));
        }
        if (step == 1)
            for (int i = 2; i < n; i += 5)
                log.push_back("TriggerExit:P" + std::to_string(i));
        return log;
    };
    for (int step = 0; step < 3; ++step) {
        for (int i = 2; i < n; i += 5) {
            eng::Transform* t = panels[static_cast<size_t>(i)]->transform();
            // Up by 10 before the second step and down again before the third. The capsule's
            // radius is 0.4 and a panel's half height 0.5, so a raised panel is well clear of it.
            t->SetPosition(t->position() + Vector3(0, step == 1 ? 10.0f : step == 2 ? -10.0f : 0.0f, 0));
        }
        Step();
        EXPECT_EQ(Probe(unit)->TakeLog(), expected(step)) << "step " << step;
    }
}

// The panels that move away and come back number 1, 14 and 60 for these counts.
INSTANTIATE_TEST_SUITE_P(Counts, PhysicsManyPairs, testing::Values(3, 70, 301));

// Leaving was created before Staying, so creation order alone would put its message first. That it
// comes last shows that exits wait until the stays of the step are done.
TEST_F(PhysicsContactTest, StaysComeBeforeExitsWithinAStep) {
    GameObject* panel = Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* leaving = Ball("Leaving", {0, 0, 0}, 0.5f, false);
    GameObject* staying = Ball("Staying", {0, 0, 0.3f}, 0.5f, false);
    Body(leaving, true);
    Body(staying, true);
    Step();
    Probe(panel)->TakeLog();
    leaving->transform()->SetPosition({0, 0, 30});
    Step();
    EXPECT_EQ(Probe(panel)->TakeLog(), (Log{"TriggerStay:Staying", "TriggerExit:Leaving"}));
}

// ---- Where messages go ----

TEST_F(PhysicsContactTest, AChildColliderReportsToItsObjectAndToItsBodysObject) {
    // The child has no Rigidbody of its own, so its collider must join the root's body when it is
    // parented. Were it left static, the pair with the static panel would be silent and both logs
    // empty.
    Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<ContactProbe>();
    Body(root, true);
    GameObject* child = Ball("Child", {0, 0, 0}, 0.5f, false);
    child->transform()->SetParent(root->transform());
    Step();
    EXPECT_EQ(Probe(child)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"}));
    EXPECT_EQ(Probe(root)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"}));
    EXPECT_EQ(child->GetComponent<eng::Collider>()->attachedRigidbody(),
              root->GetComponent<eng::Rigidbody>());
}

class PhysicsMovingParts : public PhysicsContactTest, public testing::WithParamInterface<int> {};

TEST_P(PhysicsMovingParts, AChildPartMovedWithinItsBodyCarriesItsContacts) {
    Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* root = GameObject::Create("Root");
    Body(root, true);
    GameObject* mover = nullptr;
    // The parts stand at z = 5, 7 and 9, clear of the panel, which ends at z = 1. The first one
    // made is the part that gets moved.
    for (int i = 0; i < GetParam(); ++i) {  // one part, or a compound of several
        GameObject* part = Ball("Part" + std::to_string(i), {0, 0, 5.0f + 2.0f * static_cast<float>(i)}, 0.5f, false);
        part->transform()->SetParent(root->transform());
        if (!mover) mover = part;
    }
    Step(2);
    EXPECT_TRUE(Probe(mover)->TakeLog().empty());
    // The root is at the origin, so the part now covers z from 0 to 1, inside the panel. The
    // root's own transform has not changed: the step has to notice the move of the child.
    mover->transform()->SetLocalPosition({0, 0, 0.5f});
    Step();
    EXPECT_EQ(Probe(mover)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"}));
    // The mover goes to z = -9.5 and leaves the panel. With three parts the last one lands at 9 -
    // 10 = -1 and touches it, so the mover's exit has to follow its own collider and not the body
    // as a whole.
    root->transform()->SetPosition({0, 0, -10});
    Step();
    EXPECT_EQ(Probe(mover)->TakeLog(), Log{"TriggerExit:Panel"});
}

INSTANTIATE_TEST_SUITE_P(Parts, PhysicsMovingParts, testing::Values(1, 3));

TEST_F(PhysicsContactTest, CollisionsCarryContactsSeenFromEachSide) {
    // The floor's top is at y = 0 and the ball's lowest point at 0.49 - 0.5 = -0.01, so they touch
    // in the very first step without waiting for a fall.
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    GameObject* ball = Ball("Ball", {0, 0.49f, 0}, 0.5f, false);
    eng::Rigidbody* rb = Body(ball, false);
    rb->SetUseGravity(true);
    Step();
    ASSERT_FALSE(Probe(ball)->log.empty());
    const eng::Collision& seenByBall = Probe(ball)->last;
    EXPECT_EQ(seenByBall.collider, floor->GetComponent<eng::Collider>());
    // The floor has no Rigidbody, so the ball sees null here, while the floor's view below names
    // the ball's body.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByBall.transform, floor->transform());
    ASSERT_GE(seenByBall.contactCount, 1);
    const eng::ContactPoint last = seenByBall.GetContact(seenByBall.contactCount - 1);
    EXPECT_NEAR(last.point.y, 0.0f, 0.03f);
    EXPECT_NEAR(last.normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
    EXPECT_EQ(last.thisCollider, ball->GetComponent<eng::Collider>());
    // An index equal to the count, or a negative one, gives a zeroed contact point instead of
    // reading beyond the contacts.
    EXPECT_EQ(seenByBall.GetContact(seenByBall.contactCount).point, Vector3(0.0f)) << "out of range: zero";
    EXPECT_EQ(seenByBall.GetContact(-1).normal, Vector3(0.0f));

    const eng::Collision& seenByFloor = Probe(floor)->last;
    EXPECT_EQ(seenByFloor.rigidbody, rb);
    ASSERT_EQ(seenByFloor.contactCount, seenByBall.contactCount);
    // The same contact from the other side: its normal is turned round and points from the ball
    // towards the floor.
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.0f, 1e-3f);
    // The two views have opposite relative velocities, so their sum is near zero; the dot product
    // with (1, 1, 1) adds up its three components.
    EXPECT_NEAR(glm::dot(seenByFloor.relativeVelocity + seenByBall.relativeVelocity, Vector3(1)), 0.0f,
                1e-5f);
}

// ---- Run-time changes ----

TEST_F(PhysicsContactTest, TurningASolidIntoATriggerStartsReportingAtTheNextStep) {
    GameObject* panel = Box("Panel", {0, 0, 0}, {2, 2, 2}, false);
    GameObject* unit = Ball("Unit", {0, 0, 0}, 0.5f, false);
    Body(unit, true);
    Step(2);
    EXPECT_TRUE(Probe(unit)->TakeLog().empty()) << "kinematic against static: silent";
    panel->GetComponent<eng::Collider>()->SetIsTrigger(true);
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"}));
    // Changing the flag ends the trigger pair as if the collider had left the world: no exit is
    // sent, though both objects are still in place. As solids, static against kinematic, they have
    // nothing to report.
    panel->GetComponent<eng::Collider>()->SetIsTrigger(false);
    Step();
    EXPECT_TRUE(Probe(unit)->TakeLog().empty()) << "the trigger pair ended with the flag, silently";
}

TEST_F(PhysicsContactTest, ShapesFollowScaleAndSizeChanges) {
    // The panel reaches z = 0.5 and the ball starts at 2 - 0.5 = 1.5, so they begin apart. Scaling
    // moves the panel's face to 1.6, an overlap of 0.1.
    GameObject* panel = Box("Panel", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* unit = Ball("Unit", {0, 0, 2}, 0.5f, false);
    Body(unit, true);
    Step();
    EXPECT_TRUE(Probe(unit)->TakeLog().empty());
    panel->transform()->SetLocalScale({1, 1, 3.2f});  // reaches z = 1.6
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"}));
    // Half of 0.5 times the scale of 3.2 is 0.8, short of the ball again. Unlike a flag change, a
    // change of size that parts the shapes does give an exit.
    panel->GetComponent<eng::BoxCollider>()->SetSize({1, 1, 0.5f});  // back to z = 0.8
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), Log{"TriggerExit:Panel"});
}

TEST_F(PhysicsContactTest, MovingAStaticColliderMovesItsContacts) {
    GameObject* panel = Box("Panel", {0, 0, 10}, {2, 2, 2}, true);
    GameObject* unit = Ball("Unit", {0, 0, 0}, 0.5f, false);
    Body(unit, true);
    Step();
    EXPECT_TRUE(Probe(unit)->TakeLog().empty());
    // The panel has no body and is placed through its transform alone; it now covers z from -0.5
    // to 1.5, around the ball.
    panel->transform()->SetPosition({0, 0, 0.5f});
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"}));
}

TEST_F(PhysicsContactTest, IgnoredLayersStaySilentUntilAllowedAgain) {
    GameObject* panel = Box("Panel", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* unit = Ball("Unit", {0, 0, 0}, 0.5f, false);
    Body(unit, true);
    panel->SetLayer(8);
    unit->SetLayer(9);
    eng::Physics::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the order of the two layers makes no difference.
    EXPECT_TRUE(eng::Physics::GetIgnoreLayerCollision(9, 8));
    Step(2);
    EXPECT_TRUE(Probe(unit)->TakeLog().empty());
    // Nothing has moved, so the overlap that was there all along is reported as a new touch once
    // the layers may collide.
    eng::Physics::IgnoreLayerCollision(8, 9, false);
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), (Log{"TriggerEnter:Panel", "TriggerStay:Panel"}));
    // Both objects are then on layer 8, and ignoring 8 against 8 parts the touching pair with an
    // exit, not silently.
    unit->SetLayer(8);  // still collides: 8 with 8
    eng::Physics::IgnoreLayerCollision(8, 8);
    Step();
    EXPECT_EQ(Probe(unit)->TakeLog(), Log{"TriggerExit:Panel"}) << "a layer change re-filters the pair";
}

// Starts an engine of its own on the fixture folder, because the settings are to come from its
// assets and not from calls. One ignored pair must read the same both ways round, and layer 3 must
// still collide with itself.
TEST(PhysicsSettingsTest, TheSettingsAssetSetsGravityAndIgnoredLayers) {
    eng::Engine engine(test::HeadlessConfig({test::FixturesDir() + "/physics/settings"}));
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(eng::Physics::gravity(), Vector3(0, -20, 0));
    EXPECT_TRUE(eng::Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_TRUE(eng::Physics::GetIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(eng::Physics::GetIgnoreLayerCollision(3, 3));
}

}  // namespace

namespace {

// Messages go only to components that handle them, and an object's listeners follow its components as
// they come and go during play.
TEST_F(PhysicsContactTest, EachMessageReachesTheComponentsThatHandleItAsTheyComeAndGo) {
    // A type's mask names the messages it overrides: EnterProbe has the one handler, ContactProbe
    // the enter, stay and exit of both triggers and collisions.
    EXPECT_EQ(EnterProbe::StaticType().callbacks(), eng::Component::kTriggerEnter);
    EXPECT_EQ(ContactProbe::StaticType().callbacks(),
              eng::Component::kTriggerMessages | eng::Component::kCollisionMessages);

    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<eng::SphereCollider>()->SetRadius(1.0f);
    zone->GetComponent<eng::SphereCollider>()->SetIsTrigger(true);
    auto* enter = zone->AddComponent<EnterProbe>();
    // The object's mask gathers those of its components. It is cut down to the trigger bits so
    // that other callbacks cannot disturb the comparison.
    EXPECT_EQ(zone->componentCallbacks() & eng::Component::kTriggerMessages, eng::Component::kTriggerEnter);
    GameObject* mover = Ball("Mover", Vector3(0, 0, 0), 0.5f, false);
    Body(mover, true);
    Step();
    EXPECT_EQ(enter->entered, std::vector<std::string>{"Mover"});

    // A listener to every message joins the zone while the pair touches: it hears the stay.
    auto* all = zone->AddComponent<ContactProbe>();
    // The pair is already touching, so the newcomer hears a stay without having heard an enter:
    // the enter belongs to the pair and is not repeated for a late listener.
    Step();
    EXPECT_EQ(all->TakeLog(), Log{"TriggerStay:Mover"});

    // It leaves again; the entry listener still hears the next touch.
    eng::Object::Destroy(all);
    // Destroy() takes effect at the end of a frame, so a step has to pass before the object's mask
    // is back to entries alone.
    Step();
    EXPECT_EQ(zone->componentCallbacks() & eng::Component::kTriggerMessages, eng::Component::kTriggerEnter);
    // The step at x = 10 is needed for the pair to be seen apart; without it the return would be
    // just another stay and no second entry would be logged.
    mover->transform()->SetPosition(Vector3(10, 0, 0));
    Step();
    mover->transform()->SetPosition(Vector3(0, 0, 0));
    Step();
    EXPECT_EQ(enter->entered, (std::vector<std::string>{"Mover", "Mover"}));
}

}  // namespace

namespace {

// Writes its label to a shared log on every trigger stay; `onStay` runs once, at the first one.
class StayLabel : public eng::Component {
    MR_TYPE(StayLabel, eng::Component)
    void OnTriggerStay(eng::Collider*) override {
        // Logged before the change is made, so a listener that destroys itself still shows up in
        // that step's log.
        log->push_back(label);
        // The function is moved into a local and the member emptied before the call. It thus runs
        // once, so an adding handler adds one listener and not one per step, and it outlives the
        // component when it destroys it; no member is touched after the call.
        if (auto fn = std::exchange(onStay, nullptr)) fn();
    }
    std::string label;
    // Not owned: points at the test's log and must be set before the first stay.
    Log* log = nullptr;
    std::function<void()> onStay;
};
MR_DEFINE_TYPE(StayLabel)

// What the first listener's handler does to the zone's components at its first stay.
enum class Change { None, AddListener, DestroyLaterListener, DestroyItself, DestroyLaterAtFrameEnd };

struct ListenerChangeCase {
    const char* name;
    int listeners;      // labelled a, b, c, ... in component order
    // For the two changes that destroy a later listener, actor + 1 must be less than `listeners`,
    // since labels[actor + 1] is the one destroyed.
    int actor;          // the listener whose handler makes the change
    Change change;
    Log firstStep;      // stays heard at the first step
    Log secondStep;     // and at the next
};

class PhysicsListenerChanges : public PhysicsContactTest, public testing::WithParamInterface<ListenerChangeCase> {};

// A handler that changes its object's components mid-message: every listener as the object's component
// list stands when its turn comes hears the message, and later steps follow the changed list.
TEST_P(PhysicsListenerChanges, ListenersFollowTheComponentListAsHandlersChangeIt) {
    const ListenerChangeCase& tc = GetParam();
    Log log;
    GameObject* zone = GameObject::Create("Zone");
    auto* sphere = zone->AddComponent<eng::SphereCollider>();
    sphere->SetRadius(1.0f);
    sphere->SetIsTrigger(true);
    std::vector<StayLabel*> labels;
    // Fills in the label and the log right after adding the component, before any message can
    // reach it. A listener added from a handler is not put into `labels`, which holds the starting
    // ones.
    auto addLabel = [&](std::string label) {
        auto* l = zone->AddComponent<StayLabel>();
        l->label = std::move(label);
        l->log = &log;
        return l;
    };
    zone->AddComponent<EnterProbe>();  // listens to entries only: never in the stay log
    for (int i = 0; i < tc.listeners; ++i)
        labels.push_back(addLabel(std::string(1, static_cast<char>('a' + i))));
    // The index is copied into the handler, while the log, the list and the case are used by
    // reference; they live until the test body ends, after the last step.
    labels[static_cast<size_t>(tc.actor)]->onStay = [&, actor = static_cast<size_t>(tc.actor)] {
        switch (tc.change) {
            case Change::None: break;
            case Change::AddListener: addLabel("new"); break;
            case Change::DestroyLaterListener: eng::Object::DestroyImmediate(labels[actor + 1]); break;
            case Change::DestroyItself: eng::Object::DestroyImmediate(labels[actor]); break;
            case Change::DestroyLaterAtFrameEnd: eng::Object::Destroy(labels[actor + 1]); break;
        }
    };
    GameObject* mover = Ball("Mover", Vector3(0, 0, 0), 0.5f, false);
    Body(mover, true);
    // One pair touches, so a step brings each listener at most one stay and the log reads as a
    // single walk through the component list.
    Step();
    EXPECT_EQ(log, tc.firstStep);
    log.clear();
    Step();
    EXPECT_EQ(log, tc.secondStep);
}

// Two rows traced: in AnAddedListenerAmongMany the actor is index 6, "g", so "h" still has its
// turn and "new" follows as the ninth. In AListenerDestroyingItself "b" slides into the place of
// "a" while the walk moves on to the next place, now held by "c"; the step after finds "b" and
// "c".
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsListenerChanges,
    testing::Values(
        ListenerChangeCase{"Unchanged", 3, 0, Change::None, {"a", "b", "c"}, {"a", "b", "c"}},
        ListenerChangeCase{"ManyListenersKeepTheirOrder", 9, 0, Change::None,
                           {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
                           {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
        ListenerChangeCase{"AnAddedListenerHearsTheSameMessage", 3, 0, Change::AddListener,
                           {"a", "b", "c", "new"}, {"a", "b", "c", "new"}},
        ListenerChangeCase{"AnAddedListenerAmongMany", 8, 6, Change::AddListener,
                           {"a", "b", "c", "d", "e", "f", "g", "h", "new"},
                           {"a", "b", "c", "d", "e", "f", "g", "h", "new"}},
        ListenerChangeCase{"ALaterListenerDestroyedAtOnceHearsNothing", 3, 0, Change::DestroyLaterListener,
                           {"a", "c"}, {"a", "c"}},
        // The list closes up behind a listener that destroys itself: its neighbour waits a step.
        ListenerChangeCase{"AListenerDestroyingItself", 3, 0, Change::DestroyItself, {"a", "c"}, {"b", "c"}},
        ListenerChangeCase{"AListenerDestroyedAtTheFrameEnd", 3, 0, Change::DestroyLaterAtFrameEnd,
                           {"a", "b", "c"}, {"a", "c"}}),
    [](const testing::TestParamInfo<ListenerChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
