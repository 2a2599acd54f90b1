#pragma once
// GameInput: turns pointer movement into the sideways steering of the player group. Each frame it samples the
// main pointer (mouse or first finger) and gives the movement since last frame, in inches. While switched off
// it keeps both samples on the pointer, so switching it on mid-drag starts from zero.
#include "engine/core/Math.h"

class GameInput {
public:
    // Density assumed when the screen reports none: the screen's shorter side is taken as this many
    // inches wide (a phone held upright), so a drag across the screen feels the same on every screen.
    static constexpr float FALLBACK_SCREEN_SHORT_SIDE_INCHES = 2.7f;
    // Density assumed when neither the density nor the screen size is known (the usual baseline).
    static constexpr float FALLBACK_DPI = 160.0f;

    // Samples the pointer; call it every frame before reading the values.
    void InputUpdate();
    // The drag of this frame in inches; zero when not held and in the frame of the press.
    eng::Vector2 GetDelta() const;

    // The screen density used to turn pixels into inches: the reported one, or the fallback above.
    static float ScreenDpi();
    // The density a drag of the pointer is measured with. A finger uses the screen's density. A mouse
    // uses the window's size: the window stands for a phone's screen, so its shorter side counts as
    // FALLBACK_SCREEN_SHORT_SIDE_INCHES whatever the monitor (a 540x960 window on a 96 dpi monitor is
    // 5.6 inches wide; measured in the monitor's inches a mouse drag across the window would swing the
    // group twice as far as a swipe across a phone does).
    static float PointerDpi(bool isTouch);

    bool IsTap() const { return m_isTap; }                               // held this frame
    bool IsTapDown() const { return m_isTapDown; }                       // went down this frame
    bool IsTapUp() const { return m_isTapUp; }                           // went up this frame
    const eng::Vector3& TapPos() const { return m_tapPos; }              // position while held
    const eng::Vector3& BeforeTapPos() const { return m_beforeTapPos; }  // TapPos of the last frame
    const eng::Vector3& TapDownPos() const { return m_tapDownPos; }      // where the pointer went down
    // Input is read only while active; the owner switches it.
    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool isActive) { m_isActive = isActive; }

private:
    bool m_isTap = false;
    bool m_isTapDown = false;
    bool m_isTapUp = false;
    eng::Vector3 m_tapPos{0.0f};
    eng::Vector3 m_beforeTapPos{0.0f};
    eng::Vector3 m_tapDownPos{0.0f};
    bool m_isActive = false;
};
