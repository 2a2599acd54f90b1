/*
 * Carries one touch through TouchStart, Touching and TouchEnd, with at most one of them per Update
 * unless press and release share a frame. TouchStart clears the old measurements and records the
 * start, Touching adds time and reclassifies from the distance travelled, and TouchEnd publishes
 * that class or replaces it with a flick. The pointer queries hide whether touch 0 or the left
 * mouse button is behind them. A flag set by TouchEnd delays the clearing to the next Update, so
 * the getters can be read in between.
 */
#include "src/common/TouchController.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

namespace Common::TouchManagment {

MR_DEFINE_TYPE(TouchController, m_TouchParam)

namespace {

// Degrees per radian as the flick angle is computed.
constexpr float kRadToDeg = 57.29578f;

bool UsesTouch() {
    return eng::Input::touchSupported();
}

// Looks at touch 0 only, and checks the count first because GetTouch(0) needs a touch to read.
bool TouchPhaseIs(std::initializer_list<eng::TouchPhase> phases) {
    if (eng::Input::touchCount() <= 0) return false;
    const eng::TouchPhase phase = eng::Input::GetTouch(0).phase;
    for (eng::TouchPhase p : phases)
        if (p == phase) return true;
    return false;
}

}  // namespace

const TouchParam& TouchController::Param() const {
    static const TouchParam defaults;
    return m_TouchParam ? *m_TouchParam : defaults;
}

bool TouchController::IsTouch() const {
    return UsesTouch() ? eng::Input::touchCount() > 0 : eng::Input::GetMouseButton(0);
}

bool TouchController::IsTouchDown() const {
    return UsesTouch() ? TouchPhaseIs({eng::TouchPhase::Began}) : eng::Input::GetMouseButtonDown(0);
}

bool TouchController::IsTouching() const {
    return UsesTouch() ? TouchPhaseIs({eng::TouchPhase::Moved, eng::TouchPhase::Stationary})
                       : eng::Input::GetMouseButton(0);
}

bool TouchController::IsTouchUp() const {
    return UsesTouch() ? TouchPhaseIs({eng::TouchPhase::Ended, eng::TouchPhase::Canceled})
                       : eng::Input::GetMouseButtonUp(0);
}

eng::Vector2 TouchController::PointerPosition() {
    if (UsesTouch() && eng::Input::touchCount() > 0) return eng::Input::GetTouch(0).position;
    const eng::Vector3 p = eng::Input::mousePosition();
    return {p.x, p.y};
}

void TouchController::Update() {
    // Runs before any input is judged, so the results of a finished touch don't linger into an
    // idle frame.
    if (m_IsResetParam) ResetParam();
    if (eng::Input::GetMouseButtonDown(0) && eng::Input::GetMouseButtonUp(0)) {
        // Pressed and released within one frame: the whole touch happened now, so it starts and ends
        // here (otherwise its end would be judged against the previous touch's start, or never seen).
        TouchStart();
        TouchEnd();
        // Going on to the tests below could run TouchStart again, whose reset would wipe the type
        // just published.
        return;
    }
    // The press is tested before the hold, since a mouse button that just went down may also count
    // as held, and Touching needs the start position.
    if (IsTouchDown())
        TouchStart();
    else if (IsTouching())
        Touching();
    else if (IsTouchUp())
        TouchEnd();
}

void TouchController::UpdateTouchStartPosition() {
    m_TouchStartPosition = PointerPosition();
}

// Leaves the three positions alone, so their getters still return the last touch's points
// afterwards.
void TouchController::ResetParam() {
    m_TouchTime = 0.0f;
    m_TouchType = TouchType::None;
    m_CurrTouchType = TouchType::None;
    m_SwipeDir = eng::Vector2(0.0f);
    m_SwipeRange = eng::Vector2(0.0f);
    m_FlickRange = eng::Vector2(0.0f);
    m_FlickAngle = 0.0f;
    m_IsResetParam = false;
}

void TouchController::TouchStart() {
    ResetParam();
    const eng::Vector2 p = PointerPosition();
    m_TouchStartPosition = p;
    m_TouchSwipePosition = p;
    m_TouchEndPosition = p;
    m_CurrTouchType = TouchType::Tap;
}

void TouchController::Touching() {
    m_TouchTime += eng::Time::deltaTime();
    m_TouchSwipePosition = PointerPosition();
    const eng::Vector2 d = m_TouchSwipePosition - m_TouchStartPosition;
    m_SwipeRange = {std::fabs(d.x), std::fabs(d.y)};
    // Either axis is enough: with the default 50 by 50, travel of (60, 10) is a swipe and (49, 49)
    // still a tap. The class is recomputed each step, so a pointer that returns near its start is
    // a tap again.
    const eng::Vector2& swipeMin = Param().SwipeMinRange();
    m_CurrTouchType =
        (m_SwipeRange.x < swipeMin.x && m_SwipeRange.y < swipeMin.y) ? TouchType::Tap : TouchType::Swipe;
    m_SwipeDir = d;
}

void TouchController::TouchEnd() {
    m_TouchType = m_CurrTouchType;
    m_IsResetParam = true;
    m_TouchEndPosition = PointerPosition();
    // A touch held too long keeps its tap or swipe class, and its flick range stays zero from the
    // reset.
    if (m_TouchTime > Param().FlickMaxTime()) return;

    const eng::Vector2 f = m_TouchEndPosition - m_TouchStartPosition;
    m_FlickRange = {std::fabs(f.x), std::fabs(f.y)};
    const eng::Vector2& flickMin = Param().FlickMinRange();
    if (m_FlickRange.x < flickMin.x && m_FlickRange.y < flickMin.y) {
        m_FlickRange = eng::Vector2(0.0f);
        return;
    }
    m_TouchType = TouchType::Flick;
    // With x as the first argument the angle runs from +y towards +x: (100, 0) gives 90, while
    // (-100, 0) gives -90, which becomes 270 below.
    m_FlickAngle = std::atan2(f.x, f.y) * kRadToDeg;
    if (m_FlickAngle < 0.0f) m_FlickAngle += 360.0f;
}

}  // namespace Common::TouchManagment
