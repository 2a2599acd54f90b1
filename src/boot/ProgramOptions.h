#pragma once
// The program's command line.
#include "engine/core/Engine.h"

#include <cstdint>
#include <optional>
#include <string>

struct ProgramOptions {
    bool headless = false;
    int64_t frames = -1;  // -1: until the game quits
    std::optional<uint64_t> seed;
    std::optional<float> fixedDt;
    std::string dataDir;
    std::string assetsDir;

    // Parses argv. Returns -1 to go on, or the exit status to return now (0 after --help, 2 on bad use,
    // with the message and usage printed).
    int Parse(int argc, char** argv);
    eng::EngineConfig ToEngineConfig() const;
};
