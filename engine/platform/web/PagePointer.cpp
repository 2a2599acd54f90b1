/*
 * Merges touch and mouse events into a single pointer press; m_Finger and m_MouseDown record which
 * of the two holds it, and at most one is set at a time.
 */
#include "engine/platform/web/PagePointer.h"

#include "engine/input/Input.h"

namespace eng {

void PagePointer::TouchStart(int64_t id, float x, float y) {
    // Negative ids are refused because -1 in m_Finger means no finger.
    if (m_Finger >= 0 || m_MouseDown || id < 0) return;
    m_Finger = id;
    Input::InjectPointerDown(m_Layout.CanvasToPixels(x, y), true);
}

void PagePointer::TouchMove(int64_t id, float x, float y) {
    // The second test matters for id -1, which would equal an idle m_Finger.
    if (id != m_Finger || m_Finger < 0) return;
    Input::InjectPointerMove(m_Layout.CanvasToPixels(x, y));
}

void PagePointer::TouchEnd(int64_t id, float x, float y) {
    if (id != m_Finger || m_Finger < 0) return;
    m_Finger = -1;
    Input::InjectPointerUp(m_Layout.CanvasToPixels(x, y));
}

void PagePointer::TouchCancel(int64_t id) {
    if (id != m_Finger || m_Finger < 0) return;
    m_Finger = -1;
    Input::InjectPointerCancel();
}

void PagePointer::MouseDown(float pageX, float pageY) {
    if (m_Finger >= 0 || m_MouseDown) return;
    m_MouseDown = true;
    Input::InjectPointerDown(m_Layout.PageToPixels(pageX, pageY), false);
}

void PagePointer::MouseMove(float pageX, float pageY) {
    // Moves pass with no button held, too; only a finger blocks them.
    if (m_Finger >= 0) return;
    Input::InjectPointerMove(m_Layout.PageToPixels(pageX, pageY));
}

void PagePointer::MouseUp(float pageX, float pageY) {
    // A release whose press was ignored sends no up event.
    if (!m_MouseDown) return;
    m_MouseDown = false;
    Input::InjectPointerUp(m_Layout.PageToPixels(pageX, pageY));
}

void PagePointer::Release() {
    if (m_Finger < 0 && !m_MouseDown) return;
    m_Finger = -1;
    m_MouseDown = false;
    Input::InjectPointerCancel();
}

}  // namespace eng
