#pragma once
// GameParam: which stage to play. It knows the first stage for a new install, the current stage, how many
// stages exist and how the next one is chosen: in sequence, randomly, or in sequence up to the last stage and
// randomly after it has been won. NextStage applies that choice after a win.
//
// The scene marks it m_IsDontDestory so it outlives stage reloads; that is how a stage picked in the debug
// menu, or random mode turned on by NextStage, reaches the next play.
#include "src/common/SingletonComponent.h"

class GameParam : public SingletonComponent<GameParam> {
    MR_TYPE(GameParam, SingletonComponent<GameParam>)

    // The base step, then the current stage := the start stage.
    void Awake() override;

    // Advances the current stage after a won play and returns it:
    // - random order: uniform over the stages 1..StageMax other than the current one (unchanged when
    //   there is at most one stage);
    // - in order: the next stage, wrapping to stage 1 after the last; with the all-clear switch on it
    //   goes one past the last instead and turns random order on (the next play clamps that back to the
    //   last stage, which is thus played once more).
    int NextStage();
    // Sets the current stage without any check.
    void ForceStage(int id) { m_currentStage = id; }

    // The stage being played or to be played.
    int CurrentStage() const { return m_currentStage; }
    void SetCurrentStage(int stage) { m_currentStage = stage; }
    // The number of stages (the stage table's highest stage id, set by the game manager).
    int StageMax() const { return m_stageMax; }
    void SetStageMax(int stageMax) { m_stageMax = stageMax; }
    // Random mode: every win is followed by a randomly chosen stage.
    bool IsStageRandom() const { return m_isStageRandom; }
    void SetIsStageRandom(bool random) { m_isStageRandom = random; }
    // The current stage was chosen in the debug menu and overrides the saved stage once.
    bool IsDebugStage() const { return m_IsDebugStage; }
    void SetIsDebugStage(bool debugStage) { m_IsDebugStage = debugStage; }

private:
    int m_startStage = 1;  // editor-set: stage of a fresh installation
    int m_currentStage = 1;
    int m_stageMax = 1;
    bool m_isStageRandom = false;                  // editor-set
    bool m_stageAllClearStartStageRandom = false;  // editor-set
    bool m_IsDebugStage = false;
};
