#pragma once
// The pointer: the mouse on desktops, the first finger on touch screens. Positions are pixels from the
// bottom-left corner of the screen. Platforms and tests feed it with events (InjectPointer...); the
// engine applies them at the input step of each frame, so a press and a release in one frame are both
// seen.
#include "engine/core/Math.h"

#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // ---- Reading (game code) ----
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();  // z is 0
    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported();

    // ---- Feeding (platform backends, tests, the autoplay player) ----
    static void InjectPointerDown(Vector2 position, bool touch = false);
    static void InjectPointerMove(Vector2 position);
    static void InjectPointerUp(Vector2 position);
    static void InjectPointerCancel();

    // Engine side: one per engine.
    struct State {
        enum class Kind { Down, Move, Up, Cancel };
        struct Event {
            Kind kind;
            Vector2 position;
            bool touch;
        };
        std::vector<Event> queue;
        bool held = false, pressed = false, released = false;
        bool isTouch = false;
        Vector2 position{0.0f}, lastPosition{0.0f};
        TouchPhase phase = TouchPhase::Ended;
        bool touchActive = false;  // a touch is reported this frame
        bool touchSupported = false;
        // Applies the queued events for a new frame.
        void BeginFrame();
    };
};

}  // namespace eng
