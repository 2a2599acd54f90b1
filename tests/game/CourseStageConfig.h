#pragma once
// The headless engine the course tests boot: the test stage tables (tests/fixtures/stage) mounted over
// the shipped store, starting in the "CourseStage" scene.
#include "engine/resources/Resources.h"
#include "tests/EngineFixture.h"

namespace test {

inline eng::EngineConfig CourseStageConfig() {
    std::vector<std::string> mounts = eng::Resources::DefaultMounts();
    mounts.insert(mounts.begin(), FixturesDir() + "/stage");
    eng::EngineConfig cfg = HeadlessConfig(mounts);
    cfg.firstScene = "CourseStage";
    return cfg;
}

}  // namespace test
