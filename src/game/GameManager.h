#pragma once
// GameManager: runs one play of one stage in "MainStage" from start to end, as the states of a
// StateFuncManager stepped once per frame (every transition costs one frame; waiting states poll flags
// other components set in their own steps):
//
//   Init → VelmarSdkInit (publisher SDK ready) → SaveDataLoad → DataLoad (tables; choose the stage) →
//   StageCreate → FadeIn → FadeInWait → Title → TitleWait (start button) → Game (level started) →
//   GameWait (goal or death) → ResultStaging → ResultStagingWait → Result (record, level event,
//   result screen, next stage, save) → ResultWait (continue button) → Reset (cover, reload) → Exit
//
// Each play ends in a scene reload, so a GameManager never sees more than one play. If a state's partner
// object is missing, the state just waits (and logs once what it is waiting for).
#include "engine/core/Object.h"
#include "src/common/SingletonComponent.h"
#include "src/common/StateFuncManager.h"

#include <optional>

namespace eng {
class Transform;
}
class StageManager;
class StagingBase;
class UIGame;
class UIResult;
class UITitle;

class GameManager : public SingletonComponent<GameManager> {
    MR_TYPE(GameManager, SingletonComponent<GameManager>)

    // The phases of a play, used as state keys; their numbers do not follow the order in which they run.
    enum class GameState : int {
        None = 0,
        Init = 1,
        SaveDataLoad = 2,
        VelmarSdkInit = 3,
        DataLoad = 4,
        StageCreate = 5,
        FadeIn = 6,
        FadeInWait = 7,
        Title = 8,
        TitleWait = 9,
        Game = 10,
        GameWait = 11,
        ResultStaging = 12,
        ResultStagingWait = 13,
        Result = 14,
        ResultWait = 15,
        Reset = 16,
        Exit = 17,
    };

    // Builds the state table and enters Init.
    void Start() override;
    // One step of the machine, then CurrentState is refreshed.
    void Update() override;

    // Sets the follow and look-at target of the camera manager's current virtual camera (nothing
    // without a camera manager). The flow itself does not call it.
    void SetCameraTarget(eng::Transform* target);

    // The stage builder of the scene.
    StageManager* Stage() const { return m_Stage.get(); }
    // The state machine's current state, copied after each step.
    GameState CurrentState() const { return m_CurrentState; }
    // Whether this play counts as won; settled on reaching the goal, before any boss duel is shown.
    bool IsPlayerGoalWin() const { return m_IsPlayerGoalWin; }
    // The group died (the play is lost).
    bool IsPlayerDeath() const { return m_IsPlayerDeath; }

    // The screens the flow drives.
    UITitle* UiTitle() const { return m_UiTitle.get(); }
    UIGame* UiGame() const { return m_UiGame.get(); }
    UIResult* UiResult() const { return m_UiResult.get(); }

private:
    int Init();
    int SaveDataLoad();
    int VelmarSdkInit();
    int DataLoad();
    int StageCreate();
    int FadeIn();
    int FadeInWait();
    int Title();
    int TitleWait();
    int Game();
    int GameWait();
    int ResultStaging();
    int ResultStagingWait();
    int Result();
    int ResultWait();
    int Reset();
    int Exit();

    // Chooses the stage to play from the save record, the debug choice and the stage count.
    void ChooseStage();
    // The staging of this play's end: the death staging after a death, else the goal staging.
    StagingBase* EndStaging() const;
    // Writes once per state what the state is waiting for; returns `state` (so a state can
    // `return Wait(state, "...")`). A wait that lasts WAIT_LIMIT_FRAMES frames in a row is reported as a
    // content failure (eng::ContentFailure), which ends the run.
    int Wait(GameState state, const char* what);
    static constexpr int WAIT_LIMIT_FRAMES = 600;

    eng::Ref<StageManager> m_Stage;
    eng::Ref<UITitle> m_UiTitle;
    eng::Ref<UIGame> m_UiGame;
    eng::Ref<UIResult> m_UiResult;
    eng::Ref<StagingBase> m_GoalStaging;
    eng::Ref<StagingBase> m_DeathStaging;
    GameState m_CurrentState = GameState::None;
    std::optional<StateFuncManager<int>> m_State;
    bool m_IsPlayerGoalWin = false;
    bool m_IsPlayerDeath = false;
    // The last state a wait was reported for (each wait is logged once).
    GameState m_ReportedWait = GameState::None;
    bool m_StageContentFailed = false;  // the current stage's missing rows or settings were reported
    int m_WaitFrames = 0;               // frames in a row the current wait has lasted
    int m_LastWaitFrame = -2;           // the frame of the last wait
};
