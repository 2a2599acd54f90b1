#pragma once
// FadeManager: holds how far the full-screen cover is drawn, 0 (nothing) to 1 (screen hidden), and moves that
// value to its target at 4 per second. The game manager hides the screen before a reload and reveals it once
// the stage is built; ScreenFadeUI does the drawing.
//
//   FadeManager::Instance()->StartFade(1.0f);              // cover
//   while (FadeManager::Instance()->IsFading()) ...        // poll once per frame
#include "src/common/SingletonComponent.h"
#include "src/common/StateManager.h"

namespace Common::FadeManagment {

class FadeManager : public SingletonComponent<FadeManager> {
    MR_TYPE(FadeManager, SingletonComponent<FadeManager>)

    // States of the fade's state machine.
    enum State { None = 0, Fading = 1 };

    void Start() override;
    void Update() override;

    // Begins moving the progress to `targetProgress` (0 uncovers, 1 covers) from where it is now.
    void StartFade(float targetProgress);

    // Current cover progress, 0 clear to 1 covered.
    float Progress() const { return m_Progress; }
    // A fade is running (true from StartFade until one frame after the target is reached).
    bool IsFading() const { return m_StateManager.CurrState() == Fading; }

private:
    int FadingState();
    void RegisterStates();

    Common::StateManagment::StateManager<int> m_StateManager;
    float m_Progress = 1.0f;
    float m_startProgress = 0.0f;
    float m_targetProgress = 0.0f;
    float m_Duration = 0.0f;
    float m_Elapsed = 0.0f;
};

}  // namespace Common::FadeManagment
