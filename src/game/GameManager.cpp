/*
 * Drives one play of the game as a state machine, from hiding the screens to loading the scene
 * again. A state function does its step and returns the number of the state to run next; returning
 * its own number makes it run again on a later update. The stage number travels from the save
 * record into GameParam, which the creation, event and result steps read. Two flags set when the
 * play ends, goal win and death, pick the closing staging and the result shown. Functions check
 * what they need before they change anything that must happen once, so a repeated state does no
 * work twice.
 */
#include "src/game/GameManager.h"

#include "engine/core/ContentFailure.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "src/analytics/EventSender.h"
#include "src/analytics/ExternalIntegrationManager.h"
#include "src/camera/CameraManager.h"
#include "src/common/FadeManager.h"
#include "src/common/SaveDataManager.h"
#include "src/common/GameDefine.h"
#include "src/game/GameParam.h"
#include "src/stage/StageManager.h"
#include "src/staging/StagingBase.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/ui/FollowUpLabelManager.h"
#include "src/ui/UIGame.h"
#include "src/ui/UIResult.h"
#include "src/ui/UITitle.h"
#include "src/units/PlayerGroup.h"

#include <algorithm>
#include <iterator>

MR_DEFINE_TYPE(GameManager, m_Stage, m_UiTitle, m_UiGame, m_UiResult, m_GoalStaging, m_DeathStaging)

using Common::FadeManagment::FadeManager;
using Common::SaveManagment::SaveDataManager;

namespace {

// The state manager is keyed by plain int, so states are converted here both for the function
// table and for return values.
constexpr int S(GameManager::GameState state) {
    return static_cast<int>(state);
}

// The name table is indexed by the state's number, so its order must follow the enum's values; a
// state added in the middle needs its name at the same place. A number outside the table gives
// "?".
const char* StateName(GameManager::GameState state) {
    static constexpr const char* kNames[] = {"None",          "Init",          "SaveDataLoad",      "VelmarSdkInit",
                                             "DataLoad",      "StageCreate",   "FadeIn",            "FadeInWait",
                                             "Title",         "TitleWait",     "Game",              "GameWait",
                                             "ResultStaging", "ResultStagingWait", "Result",        "ResultWait",
                                             "Reset",         "Exit"};
    const int i = S(state);
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "?";
}

}  // namespace

// Builds the table from state number to function, then moves the machine from None, which has no
// function, to Init. The order of the entries is not the order of play: each function's return
// value decides that, and VelmarSdkInit in fact runs before SaveDataLoad.
void GameManager::Start() {
    using GS = GameState;
    StateFuncManager<int>::FuncList funcs;
    funcs[S(GS::None)] = nullptr;
    funcs[S(GS::Init)] = [this] { return Init(); };
    funcs[S(GS::SaveDataLoad)] = [this] { return SaveDataLoad(); };
    funcs[S(GS::VelmarSdkInit)] = [this] { return VelmarSdkInit(); };
    funcs[S(GS::DataLoad)] = [this] { return DataLoad(); };
    funcs[S(GS::StageCreate)] = [this] { return StageCreate(); };
    funcs[S(GS::FadeIn)] = [this] { return FadeIn(); };
    funcs[S(GS::FadeInWait)] = [this] { return FadeInWait(); };
    funcs[S(GS::Title)] = [this] { return Title(); };
    funcs[S(GS::TitleWait)] = [this] { return TitleWait(); };
    funcs[S(GS::Game)] = [this] { return Game(); };
    funcs[S(GS::GameWait)] = [this] { return GameWait(); };
    funcs[S(GS::ResultStaging)] = [this] { return ResultStaging(); };
    funcs[S(GS::ResultStagingWait)] = [this] { return ResultStagingWait(); };
    funcs[S(GS::Result)] = [this] { return Result(); };
    funcs[S(GS::ResultWait)] = [this] { return ResultWait(); };
    funcs[S(GS::Reset)] = [this] { return Reset(); };
    funcs[S(GS::Exit)] = [this] { return Exit(); };
    m_State.emplace(S(GS::None), std::move(funcs));
    m_State->Change(S(GS::Init), false);
    m_CurrentState = static_cast<GameState>(m_State->CurrentState());
}

// Does nothing until Start has built the machine. m_CurrentState is a copy of the machine's state,
// refreshed after the update, so it already names the state that comes next.
void GameManager::Update() {
    if (!m_State) return;
    m_State->Update();
    m_CurrentState = static_cast<GameState>(m_State->CurrentState());
}

// Points both follow and look-at of the current virtual camera at the target. Only the camera that
// is current at the time of the call is changed; with no camera manager or no current camera the
// call has no effect.
void GameManager::SetCameraTarget(eng::Transform* target) {
    CamManager::CameraManager* cameras = CamManager::CameraManager::Instance();
    if (!cameras) return;
    if (eng::VirtualCamera* vcam = cameras->CurrentVirtualCamera()) {
        vcam->SetFollow(target);
        vcam->SetLookAt(target);
    }
}

// Returns the state it was given, so a caller can return the result directly and be tried again.
// The warning is logged when the waiting state differs from the last one reported, not on every
// frame.
int GameManager::Wait(GameState state, const char* what) {
    if (m_ReportedWait != state) {
        m_ReportedWait = state;
        eng::Log::Warning("GameManager: {} waits for {}", StateName(state), what);
    }
    // What a state waits for comes from the scene or its templates; still missing after this many
    // frames in a row, it is missing from the content and the run cannot go on.
    const int frame = eng::Time::frameCount();
    // Counts waits on consecutive frames: waits on frames 10, 11 and 12 give 1, 2 and 3, and a
    // next wait on frame 14 starts again at 1. The count does not look at the state, so a wait
    // that passes straight from one state to another keeps adding up.
    m_WaitFrames = frame == m_LastWaitFrame + 1 ? m_WaitFrames + 1 : 1;
    m_LastWaitFrame = frame;
    // Testing for equality rather than "at least" reports once per unbroken run of waits, not on
    // every frame past the limit.
    if (m_WaitFrames == WAIT_LIMIT_FRAMES)
        eng::ContentFailure::Report(
            fmt::format("GameManager: {} has waited {} frames for {}; the content does not provide it",
                        StateName(state), WAIT_LIMIT_FRAMES, what));
    return S(state);
}

// ---- States ----

int GameManager::Init() {
    UITitle* title = m_UiTitle.get();
    UIGame* game = m_UiGame.get();
    UIResult* result = m_UiResult.get();
    // Screens and stagings are checked before anything is reset, so the code below can use them
    // without further tests.
    if (!title || !game || !result) return Wait(GameState::Init, "its three screens (m_UiTitle, m_UiGame, m_UiResult)");
    if (!m_GoalStaging || !m_DeathStaging) return Wait(GameState::Init, "its stagings (m_GoalStaging, m_DeathStaging)");
    m_IsPlayerGoalWin = false;
    m_IsPlayerDeath = false;
    title->Hide();
    game->Hide();
    result->Hide();
    m_GoalStaging->Revert();
    m_DeathStaging->Revert();
    return S(GameState::VelmarSdkInit);
}

// Returns its own state directly instead of going through Wait, so a slow start of the SDK is
// neither logged nor counted towards the frame limit. The loading states below do the same.
int GameManager::VelmarSdkInit() {
    if (ExternalIntegrationManager::Instance() && ExternalIntegrationManager::IsReadyVelmar())
        return S(GameState::SaveDataLoad);
    return S(GameState::VelmarSdkInit);
}

int GameManager::SaveDataLoad() {
    SaveDataManager* save = SaveDataManager::Instance();
    if (!save) return S(GameState::SaveDataLoad);
    if (!save->IsLoaded()) save->LoadSaveData();
    // Leaving depends on IsLoading, not on IsLoaded, so a load that ends within the call above
    // lets the game go on in the same update.
    return save->IsLoading() ? S(GameState::SaveDataLoad) : S(GameState::DataLoad);
}

int GameManager::DataLoad() {
    const StageSettingsDataTable* settings = StageSettingsDataTable::Instance();
    const PlayerLevelDataTable* levels = PlayerLevelDataTable::Instance();
    const StageDataTable* stages = StageDataTable::Instance();
    if (!settings || !settings->IsLoadComplete() || !levels || !levels->IsLoadComplete() || !stages ||
        !stages->IsLoadComplete())
        return S(GameState::DataLoad);
    // ChooseStage uses both of these, and the stage table, without null checks, so they must exist
    // before it is called.
    if (!GameParam::Instance() || !SaveDataManager::Instance()) return S(GameState::DataLoad);
    ChooseStage();
    return S(GameState::StageCreate);
}

// Settles which stage is played and leaves it in GameParam's current stage, which StageCreate
// reads next. The maximum is set first because the clamp below depends on it.
void GameManager::ChooseStage() {
    GameParam* param = GameParam::Instance();
    SaveDataManager* save = SaveDataManager::Instance();
    SaveData& record = save->SaveData();
    param->SetStageMax(StageDataTable::Instance()->MaxStageId());
    if (save->IsNewData()) record.stage_id = param->CurrentStage();
    // A debug stage is taken as it is, past the clamp below, and copied into the save record. The
    // flag is cleared so that the choice holds for one pass only.
    if (param->IsDebugStage()) {
        record.stage_id = param->CurrentStage();
        param->SetIsDebugStage(false);
        return;
    }
    // With a maximum of 30, a saved 45 is played as 30 and a saved 12 stays 12; a saved 0 passes
    // the minimum and is raised to 1 below. Only GameParam receives the corrected number here; the
    // record keeps its own until Result writes it.
    int stage = std::min(param->StageMax(), record.stage_id);
    // A save file can hold any number: a stage below the first is played as the first.
    if (stage < 1) {
        eng::Log::Warning("GameManager: the saved stage {} is not a stage; playing stage 1", record.stage_id);
        stage = 1;
    }
    param->SetCurrentStage(stage);
}

int GameManager::StageCreate() {
    StageManager* stage = m_Stage.get();
    if (!stage) return Wait(GameState::StageCreate, "its stage manager (m_Stage)");
    if (!m_UiGame) return Wait(GameState::StageCreate, "its game screen (m_UiGame)");
    StageDataTable* stages = StageDataTable::Instance();
    const StageSettingsDataTable* settingsTable = StageSettingsDataTable::Instance();
    const GameParam* param = GameParam::Instance();
    if (!stages || !settingsTable || !param) return S(GameState::StageCreate);
    const int stageId = param->CurrentStage();
    const std::vector<StageDataTable::Data>* rows = nullptr;
    StageSettingsDataTable::Data settings;
    // Both tables are loaded by now (the states before wait for them): a stage missing from either one
    // will never come, so it ends the run as a content fault instead of a wait.
    if (!stages->TryGetDataListFromStageId(stageId, rows)) {
        // The state returns itself after a failure and would come here on every update; the flag
        // keeps the fault to a single report.
        if (!m_StageContentFailed)
            eng::ContentFailure::Report(fmt::format(
                "Stage {} has no rows in the stage table \"DataTable/StageDataTable\" (it runs 1 to {})",
                stageId, stages->MaxStageId()));
        m_StageContentFailed = true;
        return S(GameState::StageCreate);
    }
    if (!settingsTable->TryGetFirstDataFromStageId(stageId, settings)) {
        if (!m_StageContentFailed)
            eng::ContentFailure::Report(
                fmt::format("Stage {} has no settings row in \"DataTable/StageSettingsDataTable\"", stageId));
        m_StageContentFailed = true;
        return S(GameState::StageCreate);
    }
    stage->Init();
    stage->Create(*rows, settings);
    if (FollowUpLabelManager* labels = FollowUpLabelManager::Instance()) labels->ActiveLabelsForceUpdateValue();
    m_UiGame->Init();
    m_UiGame->SetDisplayMonsterLevelGauge(settings.IsEnableDisplayPlayerLevelGauge);
    return S(GameState::FadeIn);
}

int GameManager::FadeIn() {
    FadeManager* fade = FadeManager::Instance();
    if (!fade) return Wait(GameState::FadeIn, "a fade manager");
    fade->StartFade(0.0f);
    // Moves on only once the fade is seen running; otherwise the next update asks for it again.
    // FadeInWait then takes "not fading" to mean finished, which would be wrong if the fade had
    // not begun.
    return fade->IsFading() ? S(GameState::FadeInWait) : S(GameState::FadeIn);
}

int GameManager::FadeInWait() {
    const FadeManager* fade = FadeManager::Instance();
    if (!fade) return Wait(GameState::FadeInWait, "a fade manager");
    return fade->IsFading() ? S(GameState::FadeInWait) : S(GameState::Title);
}

int GameManager::Title() {
    if (FollowUpLabelManager* labels = FollowUpLabelManager::Instance()) {
        labels->ActiveLabelsSort();
        labels->ActiveLabelsForceFollowUp();
    }
    UITitle* title = m_UiTitle.get();
    if (!title) return Wait(GameState::Title, "its title screen (m_UiTitle)");
    title->Show();
    return S(GameState::TitleWait);
}

int GameManager::TitleWait() {
    UITitle* title = m_UiTitle.get();
    if (!title) return Wait(GameState::TitleWait, "its title screen (m_UiTitle)");
    // Both conditions must hold: the screen was clicked and it is no longer waiting. Until then
    // the title stays up.
    if (!title->IsClicked() || title->IsWaiting()) return S(GameState::TitleWait);
    title->Hide();
    return S(GameState::Game);
}

int GameManager::Game() {
    const GameParam* param = GameParam::Instance();
    UIGame* game = m_UiGame.get();
    StageManager* stage = m_Stage.get();
    if (!param) return Wait(GameState::Game, "the game parameters");
    if (!game || !stage) return Wait(GameState::Game, "its game screen and stage manager (m_UiGame, m_Stage)");
    game->Show();
    stage->SetUpdate(true);
    Analytics::EventSender& events = Analytics::EventSender::Instance();
    // Sent once per play, since the state is left right after. If the sender is not ready the
    // event is skipped, not kept for later.
    if (events.IsReady()) events.SendLevelStart(param->CurrentStage());
    return S(GameState::GameWait);
}

// Watches the stage for the end of the play. The goal is tested before death, so if both are true
// in the same update the play counts as a goal and the death flag stays false.
int GameManager::GameWait() {
    const StageManager* stage = m_Stage.get();
    if (!stage) return Wait(GameState::GameWait, "its stage manager (m_Stage)");
    if (stage->IsPlayerGoal()) {
        const PlayerGroup* group = stage->GetPlayerGroup();
        const Player::StatusData* status = group ? group->CurrentStatusData() : nullptr;
        // Reaching the goal is not yet a win: the group must have hatched past Egg and be at its
        // last step. With a maximum step of 3, step 3 wins and step 2 does not; a missing group or
        // status counts as not won.
        m_IsPlayerGoalWin = status && status->MonsterType() != GameDefine::PlayerMonsterType::Egg &&
                            status->Step() >= status->MaxStep();
        // On a stage without a boss the step does not matter, and reaching the goal is enough.
        if (!stage->GetBoss()) m_IsPlayerGoalWin = true;
        return S(GameState::ResultStaging);
    }
    if (stage->IsPlayerDeath()) {
        m_IsPlayerDeath = true;
        return S(GameState::ResultStaging);
    }
    return S(GameState::GameWait);
}

// Chosen by death alone, so a goal reached without a win still plays the goal staging.
// ResultStaging and ResultStagingWait both ask here and get the same object, because the flag does
// not change between them.
StagingBase* GameManager::EndStaging() const {
    return m_IsPlayerDeath ? m_DeathStaging.get() : m_GoalStaging.get();
}

int GameManager::ResultStaging() {
    UIGame* game = m_UiGame.get();
    StageManager* stage = m_Stage.get();
    if (!game || !stage) return Wait(GameState::ResultStaging, "its game screen and stage manager (m_UiGame, m_Stage)");
    game->Hide();
    stage->SetUpdate(false);
    if (FollowUpLabelManager* labels = FollowUpLabelManager::Instance()) labels->ActiveLabelsSetDisplay(false);
    if (StagingBase* staging = EndStaging()) staging->StartStaging();
    return S(GameState::ResultStagingWait);
}

int GameManager::ResultStagingWait() {
    const StagingBase* staging = EndStaging();
    // A missing staging does not hold the game up; it goes straight on to the result.
    return staging && staging->InStaging() ? S(GameState::ResultStagingWait) : S(GameState::Result);
}

int GameManager::Result() {
    GameParam* param = GameParam::Instance();
    SaveDataManager* save = SaveDataManager::Instance();
    UIResult* result = m_UiResult.get();
    if (!param || !save) return Wait(GameState::Result, "the game parameters and the save data manager");
    if (!result) return Wait(GameState::Result, "its result screen (m_UiResult)");
    SaveData& record = save->SaveData();
    const bool win = m_IsPlayerGoalWin;

    record.WriteStageClear(param->CurrentStage(), param->StageMax(), 0);
    // Set to the stage just played so that the events below report that one; a win moves it on
    // afterwards.
    record.stage_id = param->CurrentStage();
    Analytics::EventSender& events = Analytics::EventSender::Instance();
    if (events.IsReady()) {
        // The last argument reads the once flag before the step below can set it; in the other
        // order a first clear would be sent as a repeat.
        if (win) events.SendLevelComplete(record.stage_id, 0, !record.once);
        else events.SendLevelFail(record.stage_id);
    }
    if (!record.once && record.isFirstClear) record.once = true;
    result->Show(win ? UIResult::ResultType::Win : UIResult::ResultType::Lose);
    // Only a win advances the stage. After a loss the record still holds the stage just played, so
    // the next play starts there again. This comes before the save so that the new number is
    // written with it.
    if (win) {
        param->NextStage();
        record.stage_id = param->CurrentStage();
    }
    // The play is counted, reported and advanced above: a failed write must not run this step again.
    // The save manager has logged the reason; the progress stays in memory for the next play's save.
    if (!save->SaveCurrentProgress())
        eng::Log::Warning("GameManager: the result of stage {} could not be saved; the game goes on",
                          record.stage_id);
    return S(GameState::ResultWait);
}

int GameManager::ResultWait() {
    const UIResult* result = m_UiResult.get();
    if (!result) return Wait(GameState::ResultWait, "its result screen (m_UiResult)");
    return result->IsClicked() && !result->IsWaiting() ? S(GameState::Reset) : S(GameState::ResultWait);
}

int GameManager::Reset() {
    FadeManager* fade = FadeManager::Instance();
    if (!fade) return Wait(GameState::Reset, "a fade manager");
    fade->StartFade(1.0f);
    // Unlike FadeIn, a fade that is not running counts as finished here. StartFade is called on
    // every pass, so this state can be left only if a repeated call with the same target does not
    // start the fade anew.
    if (fade->IsFading()) return S(GameState::Reset);
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    // Loads the active scene again by name, so the next play begins from a fresh scene;
    // "MainStage" is used when there is no active scene.
    eng::SceneManager::LoadScene(scene ? scene->name() : std::string("MainStage"));
    return S(GameState::Exit);
}

// Returns itself so that no other step runs once the scene load has been requested.
int GameManager::Exit() {
    return S(GameState::Exit);
}
