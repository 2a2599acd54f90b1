// Object lifecycle: creation, activation, the per-frame steps, destruction and weak references.
#include "engine/serialize/Reflect.h"
#include "tests/EngineFixture.h"
#include "tests/engine/TestComponents.h"

#include <gmock/gmock.h>

#include <functional>
#include <utility>

using test::Journal;
using test::Probe;
using testing::ElementsAre;

namespace {

class LifecycleTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so anything it might journal is cleared as well.
        EngineTest::SetUp();
        // The journal is shared by the tests, and entries left by an earlier one would break the
        // exact lists compared here.
        Journal().clear();
    }
};

TEST_F(LifecycleTest, AddComponentRunsAwakeAndEnableAtOnceAndStartBeforeTheFirstUpdate) {
    auto* go = eng::GameObject::Create("A");
    auto* p = go->AddComponent<Probe>();
    // Without this flag a Probe counts its updates but does not journal them.
    p->logUpdates = true;
    EXPECT_THAT(Journal(), ElementsAre("A.Awake", "A.OnEnable"));
    Frames(2);
    EXPECT_THAT(Journal(), ElementsAre("A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsAreNotStepped) {
    auto* inactive = eng::GameObject::Create("Inactive");
    inactive->SetActive(false);
    // Added while its object is inactive, so even Awake is held back. The other probe is disabled
    // after it was added, when Awake had already run.
    auto* asleep = inactive->AddComponent<Probe>();
    auto* go = eng::GameObject::Create("Off");
    auto* off = go->AddComponent<Probe>();
    off->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(asleep->updates, 0);
    EXPECT_EQ(off->updates, 0);
    EXPECT_FALSE(asleep->awoken()) << "Awake waits for the object to become active";
    EXPECT_TRUE(off->awoken()) << "a disabled component on an active object is awake";
    EXPECT_FALSE(off->started());

    Journal().clear();
    inactive->SetActive(true);
    off->SetEnabled(true);
    // Off has no second Awake: that runs once, while OnEnable runs at each enabling.
    EXPECT_THAT(Journal(), ElementsAre("Inactive.Awake", "Inactive.OnEnable", "Off.OnEnable"));
    // Start and the first Update happen in this same frame, hence one update each.
    Frames(1);
    EXPECT_EQ(asleep->updates, 1);
    EXPECT_EQ(off->updates, 1);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtreeOnce) {
    auto* parent = eng::GameObject::Create("P");
    auto* child = eng::GameObject::Create("C", parent->transform());
    child->AddComponent<Probe>();
    auto* grand = eng::GameObject::Create("G", child->transform());
    grand->AddComponent<Probe>();
    // Its own flag is now off, so activating the parents cannot switch it on.
    grand->SetActive(false);  // stays off whatever the parents do
    Journal().clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // A parent's state changes activeInHierarchy and leaves the child's own flag alone, which is
    // how the child comes back with its parent.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(false);  // repeating changes nothing
    parent->SetActive(true);
    // One pair for the child although SetActive(false) was called twice, and nothing for G.
    EXPECT_THAT(Journal(), ElementsAre("C.OnDisable", "C.OnEnable"));
    EXPECT_FALSE(grand->activeInHierarchy());
}

TEST_F(LifecycleTest, StepsAComponentDoesNotOverrideAreNeverCalledAndOthersRunInCreationOrder) {
    std::vector<Probe*> probes;
    for (int i = 0; i < 3; ++i) {
        auto* p = eng::GameObject::Create("P" + std::to_string(i))->AddComponent<Probe>();
        p->logUpdates = true;
        probes.push_back(p);
    }
    auto* late = eng::GameObject::Create("L")->AddComponent<test::LateProbe>();
    // Exact equality: the type's callback mask holds LateUpdate and no other step.
    EXPECT_EQ(late->GetType().callbacks(), eng::Component::kLateUpdate);
    Frames(1);
    // Drops Awake, OnEnable and Start entries so that just the order of the updates is compared.
    Journal().erase(
        std::remove_if(Journal().begin(), Journal().end(),
                       [](const std::string& s) { return s.find("Update") == std::string::npos; }),
        Journal().end());
    EXPECT_THAT(Journal(), ElementsAre("P0.Update", "P1.Update", "P2.Update"));
    EXPECT_EQ(late->lateUpdates, 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    auto* parent = eng::GameObject::Create("P");
    parent->AddComponent<Probe>();
    auto* child = eng::GameObject::Create("C", parent->transform());
    auto* childProbe = child->AddComponent<Probe>();
    // Weak references: they do not keep the objects alive and read empty once these are destroyed.
    eng::Ref<eng::GameObject> parentRef(parent), childRef(child);
    eng::Ref<Probe> probeRef(childProbe);
    Journal().clear();

    eng::Object::Destroy(parent);
    eng::Object::Destroy(parent);  // repeating is harmless
    EXPECT_TRUE(parentRef) << "still readable until the end of the frame";
    EXPECT_EQ(parent->name(), "P");
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    // Objects waiting for destruction still take part in the frame, so both get their Start. Then
    // the whole tree is disabled before the first OnDestroy, parent ahead of child in both passes.
    EXPECT_THAT(Journal(), ElementsAre("P.Start", "C.Start", "P.OnDisable", "C.OnDisable", "P.OnDestroy",
                                       "C.OnDestroy"));
}

TEST_F(LifecycleTest, OnDestroyRunsForDisabledComponentsToo) {
    auto* go = eng::GameObject::Create("A");
    go->AddComponent<Probe>()->SetEnabled(false);
    Journal().clear();
    eng::Object::Destroy(go);
    Frames(1);
    // There is no second OnDisable, as the component was already disabled, and no Start, as it was
    // never enabled in a frame.
    EXPECT_THAT(Journal(), ElementsAre("A.OnDestroy"));
}

// A component that destroys another object from its update: the victim is gone after the frame and the
// killer's own loop is undisturbed.
class Killer : public eng::Component {
    MR_TYPE(Killer, eng::Component)
    void Update() override {
        // Destroy only marks the victim, so it stays valid for the rest of the frame even if its
        // own turn is still to come.
        if (victim) eng::Object::Destroy(victim.get());
        ++updates;
    }
    eng::Ref<eng::GameObject> victim;
    int updates = 0;
};
MR_DEFINE_TYPE(Killer)

TEST_F(LifecycleTest, DestroyingOthersDuringAStepIsSafe) {
    std::vector<Killer*> killers;
    for (int i = 0; i < 50; ++i)
        killers.push_back(eng::GameObject::Create("K")->AddComponent<Killer>());
    // A ring: 0 marks 1, and so on until 49 marks 0, so each killer is the victim of exactly one
    // other.
    for (int i = 0; i < 50; ++i)
        killers[i]->victim = killers[(i + 1) % 50]->gameObject();
    Frames(1);
    // Zero also shows that a marked killer still takes its turn. If it were skipped, 0 would mark
    // 1, 1 would do nothing, 2 would mark 3, and the 25 even ones would survive.
    EXPECT_EQ(world().FindObjectsOfType<Killer>().size(), 0u);
    Frames(2);  // no stale entries are stepped
}

// A component that changes others from its update, once.
class Switcher : public eng::Component {
    MR_TYPE(Switcher, eng::Component)
    void Update() override {
        // The member is emptied before the call, so the action runs once. The function being run
        // lives in a temporary, so it may change `action` itself.
        if (action) std::exchange(action, nullptr)();
    }
    std::function<void()> action;
};
MR_DEFINE_TYPE(Switcher)

// In a frame, a component is stepped when at its turn it is enabled on an active object and has
// started; what earlier steps of the same frame did to it counts. Checked over a long list, around a
// step in its middle, for components before and after that step.
TEST_F(LifecycleTest, WhatAStepDoesToOthersCountsForTheRestOfTheFrame) {
    // Creation order is the step order: 70 probes, the switcher, then 130 more. `probes` leaves
    // the switcher out, so probes[kBefore + k] comes k + 1 places after it.
    constexpr int kBefore = 70, kAfter = 130;
    std::vector<Probe*> probes;
    for (int i = 0; i < kBefore; ++i) probes.push_back(eng::GameObject::Create("B")->AddComponent<Probe>());
    auto* switcher = eng::GameObject::Create("S")->AddComponent<Switcher>();
    for (int i = 0; i < kAfter; ++i) probes.push_back(eng::GameObject::Create("A")->AddComponent<Probe>());
    Probe* neverStarted = eng::GameObject::Create("N")->AddComponent<Probe>();
    // Disabled before the first frame, so unlike the others it has not had its Start when the
    // switcher enables it.
    neverStarted->SetEnabled(false);
    // Gives the other probes their Start, so that from here on only being enabled and active
    // decides whether they are stepped.
    Frames(1);
    probes[kBefore + 5]->SetEnabled(false);  // off before the frame, switched on after the switcher
    probes[kBefore + 6]->gameObject()->SetActive(false);  // inactive before, activated after
    probes[3]->SetEnabled(false);  // before the switcher: switched on after its turn
    Probe* added = nullptr;
    // Captures locals by reference, which is fine because it runs inside the Frames(1) call below,
    // while they are still in scope.
    switcher->action = [&] {
        probes[kBefore + 1]->SetEnabled(false);
        probes[kBefore + 64]->gameObject()->SetActive(false);
        probes[kBefore + 5]->SetEnabled(true);
        probes[kBefore + 6]->gameObject()->SetActive(true);
        probes[3]->SetEnabled(true);
        probes[10]->SetEnabled(false);
        neverStarted->SetEnabled(true);
        // Destroyed in the middle of the step, with its turn still to come. Its entry in `probes`
        // dangles from here on, so no case may use index kBefore + 100.
        eng::Object::DestroyImmediate(probes[kBefore + 100]->gameObject());
        added = eng::GameObject::Create("New")->AddComponent<Probe>();
    };
    // Counts taken just before the frame under test, while all the probes are still alive.
    std::vector<int> before;
    for (Probe* p : probes) before.push_back(p->updates);
    Frames(1);
    struct Case {
        const char* what;
        // Position in `probes`, not in the engine's list.
        int index;
        // Updates expected in that one frame, 0 or 1.
        int steps;
    };
    const Case cases[] = {
        {"switched off later in the list", kBefore + 1, 0},
        {"deactivated in the next word of the list", kBefore + 64, 0},
        {"switched on later in the list", kBefore + 5, 1},
        {"activated later in the list", kBefore + 6, 1},
        {"switched on after its turn", 3, 0},
        {"switched off after its turn", 10, 1},
        {"untouched before", 0, 1},
        {"untouched after, far down the list", kBefore + kAfter - 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For example probes[10] had its turn before it was switched off, so its count rises by 1,
        // while probes[3] was enabled after its turn had passed and stays at 0.
        EXPECT_EQ(probes[static_cast<size_t>(c.index)]->updates - before[static_cast<size_t>(c.index)], c.steps);
    }
    // Also proves that the action ran at all; the lines below read through this pointer.
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->updates, 0) << "added during the frame: its first update is next frame, after Start";
    EXPECT_EQ(neverStarted->updates, 0) << "enabled during the frame but not yet started";
    Frames(1);
    EXPECT_EQ(added->updates, 1);
    EXPECT_EQ(neverStarted->updates, 1);
    EXPECT_EQ(probes[3]->updates - before[3], 1) << "stepped again from the next frame";
}

TEST_F(LifecycleTest, RefToAnInterfaceReadsEmptyOnceItsObjectIsGone) {
    struct IThing {
        virtual ~IThing() = default;
    };
    struct Thing : eng::Component, IThing {};
    auto* go = eng::GameObject::Create("T");
    auto* thing = go->AddComponent<Thing>();
    // The interface is not an engine object itself, and the cast may give an address other than
    // the component's. The reference still has to follow the life of the object behind it.
    eng::Ref<IThing> ref(static_cast<IThing*>(thing));
    EXPECT_TRUE(ref);
    eng::Object::DestroyImmediate(go);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveAndPendingDestroy) {
    auto* a = eng::GameObject::Create("A");
    a->AddComponent<Probe>();
    a->SetActive(false);
    EXPECT_EQ(eng::FindObjectOfType<Probe>(), nullptr);
    // The argument asks for components on inactive objects too.
    EXPECT_NE(eng::FindObjectOfType<Probe>(true), nullptr);
    auto* b = eng::GameObject::Create("B")->AddComponent<Probe>();
    EXPECT_EQ(eng::FindObjectOfType<Probe>(), b);
    eng::Object::Destroy(b);
    // Hidden as soon as it is marked, with no frame in between. The probe on A is still there, but
    // inactive.
    EXPECT_EQ(eng::FindObjectOfType<Probe>(), nullptr);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    auto* parent = eng::GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(eng::Quat::Euler(0, 90, 0));
    auto* child = eng::GameObject::Create("C");
    child->transform()->SetPosition({0, 0, 5});

    // With true the world position is kept, so the local values are recomputed against the moved
    // and turned parent.
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(glm::distance(child->transform()->position(), eng::Vector3(0, 0, 5)), 0.0f, 1e-5f);
    // With false the local values are kept as they are. The local position is then set again
    // below, so the next attachment starts from known numbers.
    child->transform()->SetParent(nullptr, false);
    child->transform()->SetLocalPosition({0, 0, 5});
    child->transform()->SetParent(parent->transform(), false);
    // Local (0,0,5) under a parent turned 90° about Y at x=10: +Z turns to +X.
    EXPECT_NEAR(glm::distance(child->transform()->position(), eng::Vector3(15, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(parent->transform()->Find("C"), child->transform());
    // A path is followed name by name, and a missing step gives null even though "C" itself
    // exists.
    EXPECT_EQ(parent->transform()->Find("C/none"), nullptr);
}

}  // namespace
