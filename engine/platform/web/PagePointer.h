#pragma once
// eng::PagePointer: turns a web page's touch and mouse events into the engine's one pointer. The first
// finger down drives it until it lifts (other fingers are ignored); the mouse drives it only while no
// finger is down, and a finger is ignored while the mouse button is held. Positions come in CSS px and
// go to the engine (Input::InjectPointer*) in drawing-buffer pixels from the bottom-left, through the
// page layout. No browser calls: the browser backend feeds it, and tests feed it directly.
#include "engine/platform/web/PageLayout.h"

#include <cstdint>

namespace eng {

class PagePointer {
public:
    explicit PagePointer(const PageLayout& layout) : m_Layout(layout) {}

    // A finger touched the canvas at (x, y), CSS px from the canvas's top-left.
    void TouchStart(int64_t id, float x, float y);
    // A finger moved.
    void TouchMove(int64_t id, float x, float y);
    // A finger lifted.
    void TouchEnd(int64_t id, float x, float y);
    // The browser took the touch away (a system gesture, an alert).
    void TouchCancel(int64_t id);

    // The main mouse button went down on the canvas; CSS px from the page's top-left.
    void MouseDown(float pageX, float pageY);
    // The mouse moved anywhere on the page.
    void MouseMove(float pageX, float pageY);
    // The main mouse button went up anywhere on the page.
    void MouseUp(float pageX, float pageY);

    // The page lost focus or was hidden: a held pointer is cancelled.
    void Release();

    // The finger that drives the pointer, -1 for none.
    int64_t finger() const { return m_Finger; }
    bool mouseHeld() const { return m_MouseDown; }

private:
    const PageLayout& m_Layout;
    int64_t m_Finger = -1;
    bool m_MouseDown = false;
};

}  // namespace eng
