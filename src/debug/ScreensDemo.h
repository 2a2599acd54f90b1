#pragma once
// ScreensDemo: drives the screen demo scene ("ScreensDemo"), so every screen can be looked at and
// screenshotted without playing: it shows the title, the game screen (the level gauge filling over a
// stand-in group, a count label under it and the "Greet" reaction), the game screen again with the
// "Opps" reaction, the win screen and the lose screen, one after another, each for m_PhaseFrames
// frames, and starts over. The title, win and lose screens have their button pressed m_PressFrame frames
// into their phase (they fade out, the win screen's particles stop). Each phase is logged with its first
// frame.
//
//   monster-rush --scene ScreensDemo --fixed-dt --screenshot /tmp/win.png --screenshot-frame 450
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng
class UIFollowUpLabel;
class UIFollowUpLabelManager;
class UIGame;
class UIResult;
class UITitle;

class ScreensDemo : public eng::Component {
    MR_TYPE(ScreensDemo, eng::Component)

    // The phases, in the order they are shown.
    enum class Phase : int { Title = 0, GameGreet = 1, GameOpps = 2, Win = 3, Lose = 4, Count = 5 };

    void Start() override;
    void Update() override;

    // The phase shown now.
    Phase CurrentPhase() const { return m_Phase; }

private:
    void Enter(Phase phase);
    void PressButton();
    void TakeLabel();
    void ReleaseLabel();

    eng::Ref<UITitle> m_Title;
    eng::Ref<UIGame> m_Game;
    eng::Ref<UIResult> m_Result;
    eng::Ref<UIFollowUpLabelManager> m_Labels;
    eng::Ref<eng::Camera> m_Camera;
    eng::Ref<eng::Transform> m_GaugePoint;  // what the level gauge floats over
    eng::Ref<eng::Transform> m_LabelPoint;  // what the count label floats over
    int m_PhaseFrames = 120;
    int m_PressFrame = 100;  // negative: the buttons are never pressed
    int m_UnitCount = 24;

    Phase m_Phase = Phase::Title;
    int m_Frame = 0;
    eng::Ref<UIFollowUpLabel> m_Label;
};
