#pragma once
// PlaySession: the program's view of the plays that run: it applies the command line's stage choice
// (--stage, as the debug menu's stage picker does), counts finished plays, writes one JSON summary per
// play (--summary) and quits after the requested number of plays (--plays). A play is finished once its
// result has been recorded and saved (the game manager's Result step).
//
//   engine.AddSubsystem(std::make_unique<PlaySession>(engine, settings));
//
// Summary line: {"stage":1,"result":"win","frames":1834,"units":42,"monsterType":"Dragon","step":3,
//                "maxSideStep":0.2,"ghosts":0}
//   stage        the stage played
//   result       "win" or "lose"
//   frames       frames of the run, from the start of the run to the goal or the death
//   units        monsters in the group when the result was recorded
//   monsterType  the group's monster type then ("Egg", "Dragon", "HermitCrab")
//   step         the group's evolution step then
//   fight        on a boss stage whose fight started: {"bossThrows","bossCount","bossHits","groupThrows",
//                "groupHits","end","seconds"} (see PlayObserver); absent otherwise
//   maxSideStep  the largest sideways move of the running group between two frames, in metres
//   ghosts       renderers and shadows of gone units still drawn when the result showed
#include "engine/core/Subsystem.h"
#include "src/boot/PlayObserver.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

class PlaySession : public eng::Subsystem {
public:
    // What the session does.
    struct Settings {
        std::optional<int> stage;  // --stage: play this stage first (the debug stage choice)
        int64_t plays = -1;        // --plays: quit after this many finished plays (-1: never)
        bool summary = false;      // --summary: one JSON line per finished play
        std::FILE* out = stdout;   // where summaries go
    };

    // The record of one finished play.
    struct PlayRecord {
        int stage = 0;
        bool win = false;
        int64_t frames = 0;
        int units = 0;
        int monsterType = 0;
        int step = 0;
        PlayObserver::Figures seen;  // what the play showed (fight, side steps, ghosts)
    };

    PlaySession(eng::Engine& engine, Settings settings);

    // Applies the stage choice before the game's steps run.
    void PreUpdate() override;
    // Follows the game manager's state after the frame's updates.
    void PostLateUpdate() override;

    // Finished plays so far.
    int64_t FinishedPlays() const { return m_FinishedPlays; }
    // The plays recorded so far, oldest first.
    const std::vector<PlayRecord>& Records() const { return m_Records; }
    // The stage choice has been handed to the game.
    bool IsStageApplied() const { return m_StageApplied; }
    // The title screen is up and waiting for its button (the screenshot's default moment).
    static bool IsTitleShowing();
    // The group is on the road: a run is under way (from the start tap to the goal or the end).
    static bool IsRunUnderWay();

    // The JSON summary line of a play (without a line break).
    static std::string SummaryLine(const PlayRecord& record);
    // The name of a monster type ("Egg", "Dragon", "HermitCrab"), or its number as text.
    static std::string MonsterTypeName(int monsterType);

    // Called with every finished play (after it is counted).
    std::function<void(const PlayRecord&)> onPlayFinished;

private:
    void ApplyStage();

    eng::Engine& m_Engine;
    Settings m_Settings;
    bool m_StageApplied = false;
    int64_t m_FinishedPlays = 0;
    std::vector<PlayRecord> m_Records;

    // The play being followed: its game manager and what has been seen of it.
    int m_GameManagerId = 0;
    int m_LastState = -1;
    int m_Stage = 0;
    int64_t m_RunStartFrame = -1;
    int64_t m_RunEndFrame = -1;
    bool m_Recorded = false;
    PlayObserver m_Observer;
};
