/*
 * Follows the plays from outside the game's own steps. PreUpdate hands the requested stage to
 * GameParam once the stage table is loaded. PostLateUpdate watches the game manager's state, notes
 * the frames where the run starts and ends, and builds one PlayRecord per game manager when the
 * result is reached. That record goes to the list, the optional summary line and the callback, and
 * the count of plays decides when the engine is told to quit.
 */
#include "src/boot/PlaySession.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/common/GameDefine.h"
#include "src/game/GameManager.h"
#include "src/game/GameParam.h"
#include "src/stage/StageManager.h"
#include "src/tables/StageDataTable.h"
#include "src/ui/UITitle.h"
#include "src/units/PlayerGroup.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using GS = GameManager::GameState;

int StateOf(const GameManager* gm) {
    return gm ? static_cast<int>(gm->CurrentState()) : -1;
}

}  // namespace

PlaySession::PlaySession(eng::Engine& engine, Settings settings) : m_Engine(engine), m_Settings(settings) {
    // With no stage asked for, the choice counts as applied from the start, so ApplyStage never
    // reads an empty optional.
    m_StageApplied = !m_Settings.stage.has_value();
}

bool PlaySession::IsTitleShowing() {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->CurrentState() == GS::TitleWait;
}

bool PlaySession::IsRunUnderWay() {
    const GameManager* gm = GameManager::Instance();
    return gm && gm->CurrentState() == GS::GameWait;
}

std::string PlaySession::MonsterTypeName(int monsterType) {
    switch (static_cast<GameDefine::PlayerMonsterType>(monsterType)) {
        case GameDefine::PlayerMonsterType::Egg:
            return "Egg";
        case GameDefine::PlayerMonsterType::Dragon:
            return "Dragon";
        case GameDefine::PlayerMonsterType::HermitCrab:
            return "HermitCrab";
        case GameDefine::PlayerMonsterType::Max:
            // Max ends up as its number in text, like a value outside the enum.
            break;
    }
    return std::to_string(monsterType);
}

std::string PlaySession::SummaryLine(const PlayRecord& record) {
    // The ordered variant keeps keys in the order they are added; plain nlohmann::json would sort
    // them by name.
    nlohmann::ordered_json line;
    line["stage"] = record.stage;
    line["result"] = record.win ? "win" : "lose";
    line["frames"] = record.frames;
    line["units"] = record.units;
    line["monsterType"] = MonsterTypeName(record.monsterType);
    line["step"] = record.step;
    const PlayObserver::Fight& fight = record.seen.fight;
    if (fight.happened) {
        nlohmann::ordered_json f;
        f["bossThrows"] = fight.bossThrows;
        f["bossCount"] = fight.bossCount;
        f["bossHits"] = fight.bossHits;
        f["groupThrows"] = fight.groupThrows;
        f["groupHits"] = fight.groupHits;
        f["end"] = fight.End();
        f["seconds"] = std::round(static_cast<double>(fight.seconds) * 100.0) / 100.0;
        line["fight"] = f;
    }
    // Rounding in double keeps float noise out of the text: 0.2f widens to about 0.200000003,
    // scales and rounds to 200, and prints as 0.2.
    line["maxSideStep"] = std::round(static_cast<double>(record.seen.maxSideStep) * 1000.0) / 1000.0;
    line["ghosts"] = record.seen.ghosts;
    return line.dump();
}

void PlaySession::PreUpdate() {
    if (!m_StageApplied) ApplyStage();
}

void PlaySession::ApplyStage() {
    // The choice is checked against the stage table, and handed over before the game manager's stage
    // choice (which waits for the same table) can run.
    const StageDataTable* stages = StageDataTable::Instance();
    GameParam* param = GameParam::Instance();
    // Returning with m_StageApplied still false makes PreUpdate try again on the next frame.
    if (!stages || !stages->IsLoadComplete() || !param) return;
    const int stage = *m_Settings.stage;
    if (stage < 1 || stage > stages->MaxStageId()) {
        eng::Log::Error("--stage {}: the stages are 1 to {}", stage, stages->MaxStageId());
        m_Engine.Quit(2);
        // Marked as applied although refused, so the error is not logged again if more frames run
        // before the engine stops.
        m_StageApplied = true;
        return;
    }
    param->SetCurrentStage(stage);
    param->SetIsDebugStage(true);
    m_StageApplied = true;
}

void PlaySession::PostLateUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->GetInstanceID() != m_GameManagerId) {
        // A new play (the scene was loaded again).
        m_GameManagerId = gm->GetInstanceID();
        m_LastState = -1;
        m_Stage = 0;
        m_RunStartFrame = -1;
        m_RunEndFrame = -1;
        m_Recorded = false;
        m_Observer.Reset();
    }
    // Has to come before the return on an unchanged state, because side steps and fight figures
    // build up over frames in which the state stays the same.
    if (!m_Recorded) m_Observer.Frame(*gm);
    const int state = StateOf(gm);
    if (state == m_LastState) return;
    m_LastState = state;
    const int64_t frame = eng::Time::frameCount();

    if (state == static_cast<int>(GS::GameWait) && m_RunStartFrame < 0) {
        m_RunStartFrame = frame;
        // Taken when the run starts, so a later change of GameParam's current stage does not alter
        // the record.
        if (const GameParam* param = GameParam::Instance()) m_Stage = param->CurrentStage();
    }
    if (state == static_cast<int>(GS::ResultStaging) && m_RunEndFrame < 0) m_RunEndFrame = frame;
    // States after ResultWait pass too, so a play is still recorded if no frame ended in
    // ResultWait itself.
    if (state < static_cast<int>(GS::ResultWait) || m_Recorded) return;

    // The Result step has run: the play is recorded, reported and saved.
    m_Recorded = true;
    PlayRecord record;
    record.stage = m_Stage;
    record.win = gm->IsPlayerGoalWin();
    // A run from frame 100 to frame 1934 gives 1834. If its start or end was not seen, the length
    // is 0.
    record.frames = m_RunStartFrame >= 0 && m_RunEndFrame >= m_RunStartFrame ? m_RunEndFrame - m_RunStartFrame : 0;
    const StageManager* stage = gm->Stage();
    const PlayerGroup* group = stage ? stage->GetPlayerGroup() : nullptr;
    // Without a group the record keeps its zeros for units, monster type and step.
    if (group) {
        record.units = group->Count();
        if (const Player::StatusData* status = group->CurrentStatusData()) {
            record.monsterType = static_cast<int>(status->MonsterType());
            record.step = status->Step();
        }
    }
    record.seen = m_Observer.figures();
    m_Records.push_back(record);
    ++m_FinishedPlays;
    if (m_Settings.summary && m_Settings.out) {
        std::fprintf(m_Settings.out, "%s\n", SummaryLine(record).c_str());
        // Flushed line by line, so a program reading through a pipe gets each play as it finishes.
        std::fflush(m_Settings.out);
    }
    if (onPlayFinished) onPlayFinished(record);
    // Comes last, so the final play is already printed and passed to the callback. The default of
    // -1 fails the first test and never quits.
    if (m_Settings.plays > 0 && m_FinishedPlays >= m_Settings.plays) m_Engine.Quit(0);
}
