#include "src/boot/ProgramOptions.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

int ProgramOptions::Parse(int argc, char** argv) {
    CLI::App app{"Monster Rush: steer a growing group of monsters down the road."};
    app.add_flag("--headless", headless, "No window and no audio device; runs as fast as it can");
    app.add_option("--frames", frames, "Quit after N frames")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the random source, for reproducible runs");
    app.add_option("--fixed-dt", fixedDt, "Advance every frame by exactly SECONDS (default 1/60 when given alone)")
        ->expected(0, 1)
        ->default_str("0.0166667")
        ->check(CLI::Range(0.0001f, 1.0f));
    app.add_option("--data-dir", dataDir, "Folder of the save file and the event log");
    app.add_option("--assets", assetsDir, "Use DIR as the resource store instead of the built-in one")
        ->check(CLI::ExistingDirectory);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "monster-rush: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    if (app.count("--fixed-dt") && !fixedDt) fixedDt = 1.0f / 60.0f;
    return -1;
}

eng::EngineConfig ProgramOptions::ToEngineConfig() const {
    eng::EngineConfig c;
    c.headless = headless;
    c.seed = seed;
    c.fixedFrameTime = fixedDt.value_or(0.0f);
    c.dataDir = dataDir;
    if (!assetsDir.empty()) c.assetDirs = {std::filesystem::absolute(assetsDir).string()};
    return c;
}
