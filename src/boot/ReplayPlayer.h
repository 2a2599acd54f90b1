#pragma once
// ReplayPlayer: plays a Replay back. Before each step it puts the recorded pointer events in place of
// whatever the window delivered, sets the recorded screen, and has the loop advance by the recorded
// frame time; the loop ends after the last recorded frame. Configure() makes the engine start as the
// recorded run did (seed, first scene, and the recorded save in a data folder of the replay's own, so
// the player's save is never touched).
//
//   ReplayPlayer player(replay);
//   player.Configure(config, scratch.path(), error);
//   eng::Engine engine(config); ... engine.Start();
//   player.Attach(engine, loop);
//   loop.Run();
#include "src/boot/Replay.h"

#include <cstddef>
#include <string>

namespace eng {
class Engine;
class FrameLoop;
struct EngineConfig;
}  // namespace eng

class ReplayPlayer {
public:
    explicit ReplayPlayer(const Replay& replay) : m_Replay(replay) {}

    // Sets the seed and the first scene of `config`, and its data folder to `dataDir`, into which the
    // recorded save is written. False with `error` set when it cannot be written.
    bool Configure(eng::EngineConfig& config, const std::string& dataDir, std::string& error) const;
    // Sets the loop's beforeStep hook and frame limit to play the replay on `engine`.
    void Attach(eng::Engine& engine, eng::FrameLoop& loop);
    // Puts frame `frame`'s (1 for the first) input, screen and time in place.
    void BeforeStep(eng::Engine& engine, eng::FrameLoop& loop, int64_t frame);

private:
    const Replay& m_Replay;
    size_t m_NextScreen = 0;  // screens before this one have taken effect
};
