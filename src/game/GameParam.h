#pragma once
// GameParam: the game-wide parameters that decide which stage is played: the start stage of a fresh
// installation, the current stage, the number of stages and the progression mode (in order, at random,
// or in order until the last stage is won and at random afterwards). NextStage is the rule that picks
// the stage after a won play.
//
// It must survive reloads of the stage scene (m_IsDontDestory set in the scene): the debug stage choice
// and a random mode switched on by NextStage are carried across the reload here.
#include "src/boot/SingletonComponent.h"

class GameParam : public SingletonComponent<GameParam> {
    MR_TYPE(GameParam, SingletonComponent<GameParam>)

    // The base step, then the current stage := the start stage.
    void Awake() override;

    // Advances the current stage after a won play and returns it:
    // - random order: uniform over the stages 1..StageMax other than the current one (unchanged when
    //   there is at most one stage);
    // - in order: the next stage; after the last one stage 1 again, or, with the all-clear switch on,
    //   one past the last stage with random order switched on (the next play's stage choice lowers it
    //   to the last stage, so the last stage is played once more).
    int NextStage();
    // Sets the current stage without any check.
    void ForceStage(int id) { m_currentStage = id; }

    // The stage being played or to be played.
    int CurrentStage() const { return m_currentStage; }
    void SetCurrentStage(int stage) { m_currentStage = stage; }
    // The number of stages (the stage table's highest stage id, set by the game manager).
    int StageMax() const { return m_stageMax; }
    void SetStageMax(int stageMax) { m_stageMax = stageMax; }
    // After a win the next stage is drawn at random.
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
