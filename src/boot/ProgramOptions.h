#pragma once
// The program's command line.
#include "engine/app/Engine.h"

#include <cstdint>
#include <optional>
#include <string>

struct ProgramOptions {
    // The most frames --frames and --screenshot-frame take (about 46 hours at 60 frames a second), and
    // the most plays --plays takes.
    static constexpr int64_t MAX_FRAMES = 10000000;
    static constexpr int64_t MAX_PLAYS = 1000000;

    bool headless = false;
    int64_t frames = -1;  // -1: until the game quits
    std::optional<uint64_t> seed;
    std::optional<float> fixedDt;
    std::string dataDir;
    std::string assetsDir;
    std::string exportStore;  // --export-store DIR: write the whole built-in store into DIR and quit
    bool checkContent = false;
    std::string screenshot;          // --screenshot FILE: write a PNG of one frame and quit
    std::optional<int64_t> screenshotFrame;  // --screenshot-frame N: which frame (1 is the first);
                                             // none: the first frame that shows the title screen
    std::string scene;               // --scene NAME: the first scene instead of "Boot"
    std::optional<eng::Rect> safeArea;  // --safe-area X,Y,W,H: the screen's safe area in pixels
    bool autoplay = false;           // --autoplay[=idle]: the built-in player presses the buttons (and steers)
    bool autoplayIdle = false;       // --autoplay=idle: it never steers
    int64_t plays = -1;              // --plays N: quit after N finished plays (-1: never)
    std::optional<int> stage;        // --stage N: play stage N first (the debug stage choice)
    bool summary = false;            // --summary: one JSON object per finished play on standard output
    std::string record;              // --record FILE: write the run to FILE as a replay
    std::string replay;              // --replay FILE: play the replay in FILE back (and print its summaries)
    std::string demo;                // --demo SHOT: one self-playing stage, told in words, a screenshot in SHOT
    bool debug = false;              // --debug: show the developer's debug menu

    // Parses argv. Returns -1 to go on, or the exit status to return now (0 after --help, 2 on bad use,
    // with the message and usage printed).
    int Parse(int argc, char** argv);
    eng::EngineConfig ToEngineConfig() const;
    // "X,Y,W,H" as a rectangle; empty when malformed or without a positive size.
    static std::optional<eng::Rect> ParseSafeArea(const std::string& text);
};
