// Checked rules: a broken MR_RULE aborts in debug and sanitizer builds and is logged once per place in
// release builds, where the caller's fallback keeps the program going.
#include "engine/core/Rule.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMaxLanes = 3;

// A function with a rule and a fallback, as callers write them.
int LaneCount(int asked) {
    if (!MR_RULE(asked <= kMaxLanes, "more lanes asked for than a road has")) return kMaxLanes;
    return asked;
}

TEST(Rule, AHeldRuleIsSilent) {
    eng::Log::Capture capture;
    EXPECT_EQ(LaneCount(2), 2);
    EXPECT_EQ(capture.Count(eng::LogLevel::Error), 0);
}

TEST(Rule, ABrokenRuleAbortsInDebugAndIsLoggedOnceInRelease) {
    if constexpr (eng::kRulesAbort) {
        EXPECT_DEATH(LaneCount(9), "rule broken: more lanes asked for than a road has");
    } else {
        eng::Log::Capture capture;
        EXPECT_EQ(LaneCount(9), kMaxLanes) << "the fallback is taken";
        EXPECT_EQ(LaneCount(4), kMaxLanes);
        EXPECT_EQ(LaneCount(5), kMaxLanes);
        EXPECT_EQ(capture.Count(eng::LogLevel::Error), 1) << capture.Dump();
        EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "more lanes asked for than a road has"));
        EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "RuleTest.cpp")) << "the place is named";
    }
}

// Destroys, at once, its own object (or the object's parent) from its own Update.
class SelfDestroyer : public eng::Component {
public:
    eng::Object* target = nullptr;
    int frames = 0;
    void Update() override {
        eng::Object::DestroyImmediate(target);
        ++frames;  // the step goes on using its object: it must still be there
    }
};

class WorldRuleTest : public test::EngineTest {};

TEST_F(WorldRuleTest, DestroyImmediateFromTheObjectsOwnStepIsCaughtAndDeferred) {
    eng::GameObject* parent = eng::GameObject::Create("Parent");
    eng::GameObject* child = eng::GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    auto* ofParent = child->AddComponent<SelfDestroyer>();
    ofParent->target = parent;
    auto* self = eng::GameObject::Create("Self")->AddComponent<SelfDestroyer>();
    self->target = self;
    auto* ownObject = eng::GameObject::Create("Own")->AddComponent<SelfDestroyer>();
    ownObject->target = ownObject->gameObject();
    eng::Ref<SelfDestroyer> refs[] = {ofParent, self, ownObject};
    eng::Ref<eng::GameObject> parentRef = parent;
    if constexpr (eng::kRulesAbort) {
        EXPECT_DEATH(Frames(1), "rule broken: DestroyImmediate on an object from inside its own");
    } else {
        eng::Log::Capture capture;
        Frames(1);
        EXPECT_EQ(capture.Count(eng::LogLevel::Error), 1) << capture.Dump();
        for (auto& r : refs) EXPECT_FALSE(r) << "destroyed at the end of the frame instead";
        EXPECT_FALSE(parentRef);
    }
}

}  // namespace
