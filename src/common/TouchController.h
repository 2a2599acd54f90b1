#pragma once
// TouchController: decides whether a finished touch was a tap, a swipe or a flick, using TouchParam's
// thresholds, and keeps the touch's measurements for the getters. A release's results can be read during the
// release frame (after this component has run) and are reset when the next frame starts.
//
// On a touch screen (Input::touchSupported) it follows the phase of touch 0; elsewhere the left mouse
// button's pressed, held and released states. Without a TouchParam the thresholds are its defaults.
#include "engine/core/Math.h"
#include "src/common/SingletonComponent.h"
#include "src/common/TouchParam.h"

#include <memory>

namespace Common::TouchManagment {

class TouchController : public SingletonComponent<TouchController> {
    MR_TYPE(TouchController, SingletonComponent<TouchController>)

    // The classification of a touch.
    enum class TouchType : int { None = 0, Tap = 1, Flick = 2, Swipe = 3 };

    // Classifies the pointer of this frame.
    void Update() override;

    // At least one finger touches the screen (the mouse button is held, without a touch screen).
    bool IsTouch() const;
    // The primary pointer went down this frame.
    bool IsTouchDown() const;
    // The primary pointer is held (moved or stationary) this frame.
    bool IsTouching() const;
    // The primary pointer went up (ended or cancelled) this frame.
    bool IsTouchUp() const;

    // Seconds the current touch has been held.
    float GetTouchTime() const { return m_TouchTime; }
    // Flick direction of the last flick, clockwise in degrees from up (90 is right).
    float GetFlickAngle() const { return m_FlickAngle; }
    // Absolute x and y travel of the last flick; zero when the touch was no flick.
    const eng::Vector2& GetFlickRange() const { return m_FlickRange; }
    // Latest position minus start position while held.
    const eng::Vector2& GetSwipeDirection() const { return m_SwipeDir; }
    // How far the held touch has moved from where it began, per axis, unsigned.
    const eng::Vector2& GetSwipeRange() const { return m_SwipeRange; }
    // The classification of the touch that ended this frame.
    TouchType GetTouchType() const { return m_TouchType; }
    // The classification of the touch in progress.
    TouchType GetCurrentTouchType() const { return m_CurrTouchType; }
    // Where the touch began, its latest position while held, where it ended.
    const eng::Vector2& GetTouchStartPosition() const { return m_TouchStartPosition; }
    const eng::Vector2& GetTouchSwipePosition() const { return m_TouchSwipePosition; }
    const eng::Vector2& GetTouchEndPosition() const { return m_TouchEndPosition; }

    // Restarts the touch from the current pointer position (call while a touch is held).
    void UpdateTouchStartPosition();

    // The thresholds in use (the asset's, or the defaults without one).
    const TouchParam& Param() const;

private:
    void ResetParam();
    void TouchStart();
    void Touching();
    void TouchEnd();
    static eng::Vector2 PointerPosition();

    std::shared_ptr<TouchParam> m_TouchParam;
    float m_TouchTime = 0.0f;
    eng::Vector2 m_TouchStartPosition{0.0f};
    eng::Vector2 m_TouchSwipePosition{0.0f};
    eng::Vector2 m_TouchEndPosition{0.0f};
    TouchType m_TouchType = TouchType::None;
    TouchType m_CurrTouchType = TouchType::None;
    eng::Vector2 m_SwipeRange{0.0f};
    eng::Vector2 m_SwipeDir{0.0f};
    eng::Vector2 m_FlickRange{0.0f};
    float m_FlickAngle = 0.0f;
    bool m_IsResetParam = false;
};

}  // namespace Common::TouchManagment
