/*
 * Starts an engine with no first scene and checks that three requested frames are counted.
 */
#include "engine/app/Engine.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

TEST(EngineSmoke, RunsFramesWithAnEmptyScene) {
    eng::EngineConfig cfg;
    cfg.firstScene = "";
    eng::Engine engine(cfg);
    ASSERT_TRUE(engine.Start());
    engine.RunFrames(3);
    EXPECT_EQ(engine.time().frameCount, 3);
}
