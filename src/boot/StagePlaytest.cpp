/*
 * Plays whole stages inside this process and judges the results. Play builds an engine on a
 * scratch folder, steps it until a quit is requested or the frame limit is reached, and sums the
 * run up in an Outcome. Verdict weighs a good and an idle Outcome of the same stage against each
 * other, and Describe puts one into words. StageCount starts an engine of its own just to read the
 * stage table.
 */
#include "src/boot/StagePlaytest.h"

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "src/boot/ScratchFolder.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/tables/StageDataTable.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

eng::EngineConfig PlaytestConfig(const eng::EngineConfig& base, const std::string& dataDir) {
    eng::EngineConfig config;
    config.headless = true;
    config.assetDirs = base.assetDirs;
    config.dataDir = dataDir;
    // A fixed fallback seed makes repeated playtests start alike when the caller gives none.
    config.seed = base.seed.value_or(1);
    config.fixedFrameTime = 1.0f / 60.0f;
    config.firstScene = "Boot";
    return config;
}

}  // namespace

StagePlaytest::Outcome StagePlaytest::Play(const eng::EngineConfig& base, int stage, Autoplay::Mode mode) {
    Outcome outcome;
    // Declared before the engine, so it is destroyed after it and the data folder exists for the
    // engine's whole life.
    ScratchFolder folder("monster-rush-playtest");
    if (folder.path().empty()) {
        outcome.failure = "no temporary folder for the save file";
        return outcome;
    }
    // The log's counter runs on across plays, so the errors of this one are the difference from
    // here.
    const int errorsBefore = eng::Log::ErrorCount();
    {
        eng::Engine engine(PlaytestConfig(base, folder.path()));
        PlaySession::Settings settings;
        settings.stage = stage;
        settings.plays = 1;
        settings.summary = false;
        auto session = std::make_unique<PlaySession>(engine, settings);
        // Ownership moves to the engine on the next line; this pointer is for reading the records
        // while the engine lives.
        PlaySession* play = session.get();
        engine.AddSubsystem(std::move(session));
        engine.AddSubsystem(std::make_unique<Autoplay>(engine, mode));
        if (!engine.Start()) {
            outcome.failure = "the first scene could not be loaded";
        } else {
            for (int64_t frame = 0; frame < FRAME_LIMIT && !engine.quitRequested(); ++frame) {
                engine.Step();
                // Once a boss has been seen the answer stays true, even if it is gone by the end.
                // The manager and its stage are checked each time because either can be null.
                if (!outcome.boss)
                    if (const GameManager* gm = GameManager::Instance(); gm && gm->Stage())
                        outcome.boss = gm->Stage()->GetBoss() != nullptr;
            }
            // Tested before the quit flag, because a play with a record counts as finished even
            // when a quit was requested too.
            if (!play->Records().empty()) {
                outcome.finished = true;
                // A copy, since the session does not outlast this block.
                outcome.record = play->Records().front();
            } else if (engine.quitRequested()) {
                outcome.failure = "the program quit before the result";
            } else {
                outcome.failure = "no result within " + std::to_string(FRAME_LIMIT) + " frames";
            }
        }
    }
    // Counted after the engine is destroyed, so errors logged during its shutdown are included.
    outcome.errors = eng::Log::ErrorCount() - errorsBefore;
    return outcome;
}

std::string StagePlaytest::Describe(const Outcome& o) {
    if (!o.finished) return "unfinished (" + o.failure + ")";
    const PlaySession::PlayRecord& r = o.record;
    std::string text = fmt::format("{} with {} {} step {} in {} frames", r.win ? "win" : "lose", r.units,
                                   PlaySession::MonsterTypeName(r.monsterType), r.step, r.frames);
    const PlayObserver::Fight& f = r.seen.fight;
    if (f.happened)
        text += fmt::format(" (fight: boss {}/{} thrown, {} landed; group {} thrown, {} landed; {} after {:.1f} s)",
                            f.bossThrows, f.bossCount, f.bossHits, f.groupThrows, f.groupHits, f.End(), f.seconds);
    return text;
}

// Returns the first problem found. The finished test has to lead, because the record of an
// unfinished play holds no result; the later tests read it freely.
std::string StagePlaytest::Verdict(const Outcome& good, const Outcome& idle) {
    if (!good.finished || !idle.finished) return "a play did not finish";
    if (good.errors > 0 || idle.errors > 0) return "errors were logged";
    if (!good.record.win) return "the good player loses";
    // Whether the stage has a boss is taken from the good play; an idle win on a stage without one
    // is no error.
    if (good.boss && idle.record.win) return "the idle player wins a boss stage";
    for (const Outcome* o : {&good, &idle}) {
        const std::string problem = PlayObserver::ProblemOf(o->record.seen);
        if (!problem.empty()) return (o == &good ? "autoplay: " : "idle: ") + problem;
    }
    return {};
}

int StagePlaytest::StageCount(const eng::EngineConfig& base) {
    ScratchFolder folder("monster-rush-playtest");
    eng::EngineConfig config = PlaytestConfig(base, folder.path());
    config.firstScene = "";
    eng::Engine engine(config);
    if (!engine.Start()) return 0;
    auto* holder = eng::GameObject::Create("StageCount");
    StageDataTable* table = holder->AddComponent<StageDataTable>();
    // The table may need some steps to load, so it gets at most ten; if it is still not loaded,
    // the count is 0.
    for (int i = 0; i < 10 && !table->IsLoadComplete(); ++i) engine.Step();
    return table->IsLoadComplete() ? table->MaxStageId() : 0;
}
