#pragma once
// The headless engine the course tests boot: the test stage tables (tests/fixtures/stage) mounted over
// the shipped store, starting in the "CourseStage" scene; and a fixture that boots it and finds the
// stage and the player's group.
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "src/stage/StageManager.h"
#include "src/units/PlayerGroup.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace test {

inline eng::EngineConfig CourseStageConfig() {
    std::vector<std::string> mounts = eng::Resources::DefaultMounts();
    mounts.insert(mounts.begin(), FixturesDir() + "/stage");
    eng::EngineConfig cfg = HeadlessConfig(mounts);
    cfg.firstScene = "CourseStage";
    return cfg;
}

// The course booted and its level table loaded; `stage` and `group` are found (a fixture that needs
// more calls CourseTest::SetUp() first, then returns if HasFatalFailure()).
class CourseTest : public EngineTest {
protected:
    void SetUp() override {
        Boot(CourseStageConfig());
        Frames(1);  // the level table loads
        stage = eng::FindObjectOfType<StageManager>();
        group = eng::FindObjectOfType<PlayerGroup>();
        ASSERT_TRUE(stage && group);
    }

    StageManager* stage = nullptr;
    PlayerGroup* group = nullptr;
};

}  // namespace test
