#pragma once
// Autoplay: the built-in player of `monster-rush --autoplay`. It plays as a person would, through the
// same paths as a finger: it taps the screens' buttons (title start, result continue) at their place on
// the screen, so the presses go through the UI event system, and it steers by holding the pointer down
// and dragging it sideways (eng::Input::InjectPointer*), which the player group reads as any drag.
//
// Policy: AutoplayPolicy (plain data, no engine) chooses the way; Autoplay reads the next rows of course
// objects ahead of the group (their extent and labels, as a person reads them) and the group into its
// data, and steers for the answer. Mode Idle presses the buttons but never steers (the group runs
// straight down the middle).
//
//   engine.AddSubsystem(std::make_unique<Autoplay>(engine, Autoplay::Mode::Play));
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"

namespace eng {
class Button;
class Engine;
}  // namespace eng
class GameManager;
class PlayerGroup;
class StageManager;
class StageObjectBase;
class UICanvasBase;

class Autoplay : public eng::Subsystem {
public:
    // Play: press buttons and steer. Idle: press buttons only.
    enum class Mode { Play, Idle };

    // Seconds a button must have been on screen before it is tapped (as a person reads it first).
    static constexpr float TAP_DELAY = 0.6f;
    // Seconds of course ahead of the group that the policy looks at.
    static constexpr float LOOK_AHEAD_TIME = 9.0f;

    Autoplay(eng::Engine& engine, Mode mode);

    // Decides this frame's pointer events (they reach the game at the next frame's input step).
    void PreUpdate() override;

    // ---- The policy (public for tests) ----
    // The x the group should aim for now: the place across the lane that starts the best way through
    // the next rows of objects.
    static float ChooseTargetX(const StageManager& stage, const PlayerGroup& group);
    // What touching the object is worth to the group now (positive: good, negative: bad): the value of
    // the group after the object minus its value now; an enemy counts as passed at close range.
    static float ScoreObject(const StageObjectBase& object, const PlayerGroup& group, bool bossStage);
    // The screen point at the centre of a control, in pixels from the bottom-left corner.
    static eng::Vector2 ScreenPointOf(const eng::Button& button);
    // The button is on a shown screen, active and taking presses.
    static bool IsTappable(const eng::Button* button, const UICanvasBase* screen);

    Mode mode() const { return m_Mode; }
    // Buttons tapped so far.
    int Taps() const { return m_Taps; }

private:
    void PressWhenReady(eng::Button* button, const UICanvasBase* screen);
    void Steer(const GameManager& gm);
    void ReleaseFinger();

    eng::Engine& m_Engine;
    Mode m_Mode;
    // A tap in progress: the press was sent, the release goes out next frame.
    bool m_TapPending = false;
    eng::Vector2 m_TapPosition{0.0f};
    // Seconds the button to tap has been ready.
    float m_ReadyTime = 0.0f;
    int m_Taps = 0;
    // The steering finger.
    bool m_FingerDown = false;
    eng::Vector2 m_FingerPosition{0.0f};
};
