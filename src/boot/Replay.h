#pragma once
// Replay: everything a run of the program needs to be played again exactly: the random seed, the first
// scene and stage choice, the save file it started from, and for every frame its frame time, the pointer
// events that reached the engine and (when it changed) the screen's size, density, orientation and safe
// area. A replay file is
// JSON (see README "Replays"); the browser build writes the same format.
//
//   Replay replay;
//   if (!Replay::Read("play.json", replay, error)) ...
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Replay {
public:
    // One frame: its frame time and its pointer events (events[firstEvent, firstEvent + eventCount)).
    struct Frame {
        float dt = 0;
        uint32_t firstEvent = 0;
        uint32_t eventCount = 0;
    };
    // The screen from frame `frame` (0 is the first) on: what steering and layout read of it.
    struct ScreenChange {
        int64_t frame = 0;
        int width = 0, height = 0;
        float dpi = 0;
        eng::DeviceOrientation orientation = eng::DeviceOrientation::Portrait;
        eng::Rect safeArea{};
        bool safeAreaSet = false;
    };

    uint64_t seed = 0;
    std::string scene = "Boot";      // the first scene
    std::optional<int> stage;        // the stage choice of the command line (--stage)
    std::optional<std::string> save; // the save file's text at the start; none: a fresh save
    std::vector<Frame> frames;
    std::vector<eng::Input::State::Event> events;
    std::vector<ScreenChange> screens;

    // The replay as JSON text.
    std::string ToJson() const;
    // Reads JSON text; false with `error` set when it is not a replay of this game.
    static bool FromJson(const std::string& text, Replay& out, std::string& error);
    // Writes the file whole (through a temporary file, so a reader never sees half of it).
    bool Write(const std::string& path, std::string& error) const;
    // Reads a file written by Write.
    static bool Read(const std::string& path, Replay& out, std::string& error);
};
