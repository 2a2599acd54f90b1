#pragma once
// A headless engine for one test: empty first scene, fixed frame time (1/60 s), fixed seed, a fresh data
// folder under the test temp directory, and the resource store of the repository (or the folders given).
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

inline std::string FixturesDir() {
    return MR_FIXTURES_DIR;
}

// A tag of the test program's own build, so that suites of two builds (release and sanitizer, or two
// checkouts) run at the same time on one machine never share, and wipe, each other's test folders.
inline const std::string& BuildTag() {
    static const std::string tag = [] {
        std::error_code ec;
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        char hex[17];
        std::snprintf(hex, sizeof hex, "%08zx", std::hash<std::string>{}(exe) & 0xffffffffu);
        return std::string(hex);
    }();
    return tag;
}

// A new empty folder for this test.
inline std::string TempDir(const std::string& name = "") {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string base = testing::TempDir() + "/mr-" + BuildTag() + "-" +
                       (info ? std::string(info->test_suite_name()) + "-" + info->name() : "test") + name;
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
}

inline eng::EngineConfig HeadlessConfig(std::vector<std::string> assetDirs = {}) {
    eng::EngineConfig c;
    c.headless = true;
    c.firstScene = "";
    c.seed = 1;
    c.fixedFrameTime = 1.0f / 60.0f;
    c.assetDirs = std::move(assetDirs);
    c.dataDir = TempDir("-data");
    return c;
}

// Engine per test: `engine->Step()`, `Frames(n)`.
class EngineTest : public testing::Test {
protected:
    void SetUp() override { Boot(HeadlessConfig()); }
    void TearDown() override { engine.reset(); }
    void Boot(eng::EngineConfig cfg) {
        engine.reset();
        engine = std::make_unique<eng::Engine>(std::move(cfg));
        ASSERT_TRUE(engine->Start());
    }
    void Frames(int n) { engine->RunFrames(n); }
    eng::World& world() { return engine->world(); }
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace test
