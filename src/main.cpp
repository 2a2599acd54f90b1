// monster-rush: the game's program. Opens a portrait window and plays, or runs headless for tests and
// smoke runs (see README for the command line).
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "src/boot/ProgramOptions.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    ProgramOptions options;
    if (int status = options.Parse(argc, argv); status >= 0) return status;

    eng::EngineConfig config = options.ToEngineConfig();
    if (!options.headless) {
        // The window backend comes with the renderer; until then the game runs without a window.
        std::fprintf(stderr, "monster-rush: no window backend in this build; running headless\n");
        options.headless = true;
    }
    config.headless = options.headless;

    int exitCode = 0;
    {
        eng::Engine engine(config);
        if (!engine.Start()) {
            std::fprintf(stderr, "monster-rush: the first scene could not be loaded\n");
            return 1;
        }
        for (int64_t frame = 0; !engine.quitRequested() && (options.frames < 0 || frame < options.frames); ++frame)
            engine.Step();
        exitCode = engine.exitCode();
    }
    if (eng::Log::ErrorCount() > 0) {
        std::fprintf(stderr, "monster-rush: %d error(s) were logged\n", eng::Log::ErrorCount());
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}
