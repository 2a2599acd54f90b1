/*
 * Samples the pointer in InputUpdate and keeps the last two positions, from which GetDelta derives
 * the drag in inches. The owner has to call InputUpdate first in a frame, or GetDelta reports the
 * previous step again.
 */
#include "src/common/GameInput.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>

void GameInput::InputUpdate() {
    const eng::Vector3 pointer = eng::Input::mousePosition();
    if (!m_isActive) {
        m_tapPos = pointer;
        m_beforeTapPos = pointer;
        m_isTap = false;
        return;
    }
    m_isTap = eng::Input::GetMouseButton(0);
    m_isTapDown = eng::Input::GetMouseButtonDown(0);
    m_isTapUp = eng::Input::GetMouseButtonUp(0);
    m_beforeTapPos = m_tapPos;
    if (m_isTap) m_tapPos = pointer;
    if (m_isTapDown) m_tapDownPos = pointer;
    if (m_isTapUp) {
        m_tapPos = eng::Vector3(0.0f);
        m_tapDownPos = eng::Vector3(0.0f);
    }
}

eng::Vector2 GameInput::GetDelta() const {
    // On the press frame m_beforeTapPos predates the press (zero after a release), so the
    // difference would be a jump.
    if (!m_isTap || m_isTapDown) return eng::Vector2(0.0f);
    const float dpi = PointerDpi(eng::Input::touchCount() > 0);
    return {(m_tapPos.x - m_beforeTapPos.x) / dpi, (m_tapPos.y - m_beforeTapPos.y) / dpi};
}

float GameInput::ScreenDpi() {
    const float dpi = eng::Screen::dpi();
    if (std::isfinite(dpi) && dpi > 0.0f) return dpi;
    const int shortSide = std::min(eng::Screen::width(), eng::Screen::height());
    if (shortSide > 0) return static_cast<float>(shortSide) / FALLBACK_SCREEN_SHORT_SIDE_INCHES;
    return FALLBACK_DPI;
}

float GameInput::PointerDpi(bool isTouch) {
    if (isTouch) return ScreenDpi();
    const int shortSide = std::min(eng::Screen::width(), eng::Screen::height());
    // A 540x960 window gives 540 / 2.7 = 200 pixels per inch, so a 100-pixel mouse move counts as
    // 0.5 inches.
    if (shortSide > 0) return static_cast<float>(shortSide) / FALLBACK_SCREEN_SHORT_SIDE_INCHES;
    return ScreenDpi();
}
