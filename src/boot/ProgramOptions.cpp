/*
 * Turns argv into the program's settings and the engine's configuration. Parse registers the
 * options with CLI11, whose validators refuse bad values during app.parse. The text of --autoplay
 * and --safe-area is interpreted afterwards, as is a --fixed-dt without a value. A caller goes on
 * only when Parse returns -1; ToEngineConfig then copies over the settings that the engine's
 * configuration takes.
 */
#include "src/boot/ProgramOptions.h"

#include "src/tables/DataTableLimits.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <system_error>
#include <type_traits>

namespace {

// A whole number from `min` to `max` written in decimal digits, nothing else; the message says what the
// option accepts ("--frames: a whole number from 1 to 10000000, got '0'").
template <class T>
CLI::Validator WholeNumber(T min, T max) {
    // The lambda holds min and max by value because the validator outlives this call. CLI11 reads
    // an empty returned string as a pass and other text as the error message.
    return CLI::Validator(
        [min, max](std::string& input) -> std::string {
            T value{};
            const char* end = input.data() + input.size();
            const auto result = std::from_chars(input.data(), end, value);
            // from_chars stops at the first character that does not fit, so result.ptr has to
            // reach the end: "12x" stops at the x and is refused. A number too large for T sets
            // result.ec, and so does "-1" when T is unsigned.
            const bool ok = !input.empty() && input[0] != '+' && result.ec == std::errc() &&
                            result.ptr == end && value >= min && value <= max;
            if (ok) return {};
            return "a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" +
                   input + "'";
        },
        "whole number " + std::to_string(min) + ".." + std::to_string(max));
}

}  // namespace

int ProgramOptions::Parse(int argc, char** argv) {
    CLI::App app{"Monster Rush: steer a growing group of monsters down the road."};
    app.add_flag("--headless", headless, "No window and no audio device; runs as fast as it can");
    app.add_option("--frames", frames, "Quit after N frames")->check(WholeNumber<int64_t>(1, MAX_FRAMES));
    // Zero is a valid seed, which is why the option is stored as an optional and not with a marker
    // value.
    app.add_option("--seed", seed, "Seed of the random source, for reproducible runs")
        ->check(WholeNumber<uint64_t>(0, std::numeric_limits<uint64_t>::max()));
    // The value may be left out. When present, the whole text must be used up, so "0.02" passes
    // and "0.02s" does not.
    app.add_option("--fixed-dt", fixedDt,
                   "Advance every frame by exactly SECONDS (default 1/60 when given alone)")
        ->expected(0, 1)
        ->default_str("0.0166667")
        ->check(CLI::Validator(
            [](std::string& input) -> std::string {
                float v = 0;
                const auto r = std::from_chars(input.data(), input.data() + input.size(), v);
                if (r.ec == std::errc() && r.ptr == input.data() + input.size() && v >= 0.0001f && v <= 1.0f)
                    return {};
                return "seconds from 0.0001 to 1, got '" + input + "'";
            },
            "seconds 0.0001..1"));
    app.add_option("--data-dir", dataDir, "Folder of the save file and the event log");
    app.add_option("--assets", assetsDir, "Use DIR as the resource store instead of the built-in one")
        ->check(CLI::Validator(
            [](std::string& input) -> std::string {
                // The overload with an error_code does not throw, so a path that cannot be
                // examined gets the same message as a missing folder.
                std::error_code ec;
                if (std::filesystem::is_directory(input, ec)) return {};
                return "an existing folder holding a whole resource store (see --export-store), got '" +
                       input + "'";
            },
            "folder"));
    app.add_option(
        "--export-store", exportStore,
        "Write the whole built-in resource store (assets and generated textures, sounds and fonts) "
        "into the new or empty folder DIR and quit; DIR can then be given to --assets");
    app.add_flag("--check-content", checkContent,
                 "Load every scene, template, settings asset and table, report every problem, exit 1 if any");
    // The pointer is kept because --screenshot-frame needs this option and --demo excludes it.
    auto* shot = app.add_option("--screenshot", screenshot,
                                "Write frame N (see --screenshot-frame) to FILE as PNG and quit; without a display "
                                "the frame is drawn offscreen");
    app.add_option("--screenshot-frame", screenshotFrame,
                   "The frame --screenshot writes (default: the first frame that shows the title screen)")
        ->check(WholeNumber<int64_t>(1, MAX_FRAMES))
        ->needs(shot);
    app.add_option("--scene", scene, "Start with this scene instead of \"Boot\" (test and content scenes)");
    // CLI11 writes into this variable through a reference, so it must stay alive until app.parse
    // has returned.
    std::string autoplayMode;
    app.add_option("--autoplay", autoplayMode,
                   "A built-in player presses the buttons and steers; --autoplay=idle only presses the buttons")
        ->expected(0, 1);
    app.add_option("--plays", plays, "Quit after N finished plays")
        ->check(WholeNumber<int64_t>(1, MAX_PLAYS));
    app.add_option("--stage", stage, "Start at stage N (as the debug menu's stage choice does)")
        ->check(WholeNumber<int>(1, DataTableLimits::MAX_STAGE_ID));
    app.add_flag("--summary", summary,
                 "Write one JSON object per finished play to standard output: "
                 "{\"stage\",\"result\",\"frames\",\"units\",\"monsterType\",\"step\"}");
    auto* recordOption = app.add_option("--record", record,
                                        "Write the run to FILE as a replay: seed, save, frame times and pointer input");
    auto* replayOption =
        app.add_option("--replay", replay,
                       "Play the replay in FILE back exactly (on a copy of its save) and print its summary lines")
            ->check(CLI::ExistingFile)
            ->excludes(recordOption);
    // A replay brings its own seed, frame times and input, so options that would compete with them
    // are refused beside it. get_option throws on an unknown name, so each one listed must be
    // registered above this loop.
    for (const char* name : {"--seed", "--fixed-dt", "--data-dir", "--scene", "--autoplay", "--plays", "--stage",
                             "--frames", "--check-content"})
        replayOption->excludes(app.get_option(name));
    app.add_option("--demo", demo,
                   "Play one whole stage with the built-in player (offscreen without a display), say how it went "
                   "and write a screenshot of the run to SHOT")
        ->excludes(replayOption)
        ->excludes(shot);
    app.add_flag("--debug", debug, "Show the developer's debug menu (always shown in a debug build)");
    std::string safeAreaText;
    app.add_option("--safe-area", safeAreaText,
                   "Pretend the screen's safe area is X,Y,W,H (pixels from the bottom-left corner)");
    // CallForHelp is itself a ParseError, so its handler has to come first, or --help would end
    // with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "monster-rush: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    // The count tells a bare --fixed-dt from one not given at all; if parsing stored no value,
    // 1/60 is filled in here.
    if (app.count("--fixed-dt") && !fixedDt) fixedDt = 1.0f / 60.0f;
    if (fixedDt && std::isnan(*fixedDt)) {  // the range check lets "nan" through
        std::cerr << "monster-rush: --fixed-dt: expected seconds from 0.0001 to 1, got nan\n\n" << app.help();
        return 2;
    }
    if (app.count("--autoplay")) {
        if (!autoplayMode.empty() && autoplayMode != "idle") {
            std::cerr << "monster-rush: --autoplay: expected nothing or 'idle', got '" << autoplayMode << "'\n\n"
                      << app.help();
            return 2;
        }
        autoplay = true;
        // Idle adds to autoplay and does not replace it: "--autoplay=idle" sets both flags.
        autoplayIdle = autoplayMode == "idle";
    }
    if (!safeAreaText.empty()) {
        safeArea = ParseSafeArea(safeAreaText);
        if (!safeArea) {
            std::cerr << "monster-rush: --safe-area: expected X,Y,W,H with a positive width and height, got '"
                      << safeAreaText << "'\n\n"
                      << app.help();
            return 2;
        }
    }
    return -1;
}

// Reads one number per pass and returns nothing as soon as a part fails. Spaces around a number
// are accepted, as in "0, 0 ,1080,1920": stof skips the leading ones and the inner loop the
// trailing ones.
std::optional<eng::Rect> ProgramOptions::ParseSafeArea(const std::string& text) {
    float v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = text.find(',', start);
        // The first three parts must end at a comma and the fourth must not, so "1,2,3" fails at i
        // = 2 and "1,2,3,4,5" at i = 3.
        if ((i < 3) != (end != std::string::npos)) return std::nullopt;
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t used = 0;
        try {
            // stof throws when there is no number or it is out of range, and otherwise reports in
            // used how far it read. "10px" gives used = 2 of 4, which the length check below
            // refuses.
            v[i] = std::stof(part, &used);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        while (used < part.size() && part[used] == ' ') ++used;
        // stof also reads "inf" and "nan". The finite test matters for the size check after the
        // loop, since a nan width compared with 0 is false and would get past it.
        if (used != part.size() || !std::isfinite(v[i])) return std::nullopt;
        start = end + 1;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return eng::Rect(v[0], v[1], v[2], v[3]);
}

eng::EngineConfig ProgramOptions::ToEngineConfig() const {
    eng::EngineConfig c;
    c.headless = headless;
    c.seed = seed;
    // A missing --fixed-dt becomes 0, which cannot be confused with a given value, as the smallest
    // accepted is 0.0001.
    c.fixedFrameTime = fixedDt.value_or(0.0f);
    c.dataDir = dataDir;
    // An empty name leaves the configuration's own first scene in place; the asset folders below
    // follow the same rule.
    if (!scene.empty()) c.firstScene = scene;
    // Made absolute here, so a later change of the working directory does not shift where the
    // store is looked for.
    if (!assetsDir.empty()) c.assetDirs = {std::filesystem::absolute(assetsDir).string()};
    return c;
}
