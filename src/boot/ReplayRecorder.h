#pragma once
// ReplayRecorder: writes down a run as it plays, frame by frame, into a Replay: the pointer events each
// frame takes in, its frame time and the screen whenever it changes. It joins a frame loop through the
// loop's before- and after-step hooks. The run must have a known seed (the program picks one when
// --record is given without --seed).
//
//   ReplayRecorder recorder(engine, seed, "Boot", stage);
//   recorder.Attach(loop);
//   loop.Run();
//   recorder.replay().Write(path, error);
#include "src/boot/Replay.h"

#include <optional>
#include <string>

namespace eng {
class Engine;
class FrameLoop;
}  // namespace eng

class ReplayRecorder {
public:
    // Starts a replay of a run of `engine` seeded with `seed`, first scene `scene`, stage choice `stage`;
    // the save file it starts from is read from the engine's data folder now (before the game loads it).
    ReplayRecorder(eng::Engine& engine, uint64_t seed, std::string scene, std::optional<int> stage);

    // Sets the loop's beforeStep and afterStep hooks to record every frame.
    void Attach(eng::FrameLoop& loop);
    // Records the input and screen that the coming step takes in.
    void BeforeStep();
    // Records the time that the step just run advanced by.
    void AfterStep();

    // The run so far.
    const Replay& replay() const { return m_Replay; }
    // The save file's text in `dataDir`, or none when there is no save yet.
    static std::optional<std::string> ReadSave(const std::string& dataDir);

private:
    eng::Engine& m_Engine;
    Replay m_Replay;
};
