// Test entry point: quiet console logging unless a test asks otherwise.
#include "engine/core/Log.h"
#include "engine/platform/GlDriverPin.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    eng::GlDriverPin::KeepLoaded();
    testing::InitGoogleTest(&argc, argv);
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
