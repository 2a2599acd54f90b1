#pragma once
// StagePlaytest: plays one stage of the shipped content headlessly from a fresh save, as the content
// checker does for every stage: once with the built-in player steering for good panels and gates, once
// with the idle player that only presses the screens' buttons. A well-made stage is won by the good
// player; a boss stage is lost by the idle one (its group reaches the boss unevolved).
//
//   StagePlaytest::Outcome o = StagePlaytest::Play(config, 3, Autoplay::Mode::Play);
//   if (o.finished && o.record.win) ...
#include "engine/app/Engine.h"
#include "src/boot/Autoplay.h"
#include "src/boot/PlaySession.h"

#include <string>

class StagePlaytest {
public:
    // Frames one play may take before the playtest gives up (ten minutes of play at 60 frames a second).
    static constexpr int64_t FRAME_LIMIT = 36000;

    // The result of one playtest.
    struct Outcome {
        bool finished = false;         // the play reached its result within FRAME_LIMIT frames
        bool boss = false;             // the stage has a boss at its goal
        PlaySession::PlayRecord record;  // the play's record (valid when finished)
        int errors = 0;                // errors logged during the play
        std::string failure;           // why the play did not finish (empty when it did)
    };

    // Plays stage `stage` from a fresh save in a temporary data folder, headless with a fixed frame time,
    // on the resource store of `base` (its asset folders and seed are used; everything else is set here).
    static Outcome Play(const eng::EngineConfig& base, int stage, Autoplay::Mode mode);
    // One line about a play: its result, the group at the end, the length of the run and, on a boss
    // stage, the fight.
    static std::string Describe(const Outcome& outcome);
    // Why a stage's two plays show a content error, or empty: a play that did not finish or logged errors,
    // a stage the good player loses, a boss stage the idle player wins, or a play that looked broken
    // (PlayObserver::Problem).
    static std::string Verdict(const Outcome& good, const Outcome& idle);
    // The highest stage id of the shipped stage table (0 when it cannot be read).
    static int StageCount(const eng::EngineConfig& base);
};
