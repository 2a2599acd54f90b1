/*
 * Turns pointer events into per-frame state that game code polls. The Inject functions just append
 * to the queue of the engine's one State; BeginFrame replays that queue in order, so the getters'
 * answers change there and not at injection.
 */
#include "engine/input/Input.h"

#include "engine/app/Engine.h"

namespace eng {

namespace {
Input::State& S() {
    return Engine::Get().input();
}
}  // namespace

void Input::State::BeginFrame() {
    pressed = released = false;
    Vector2 before = position;
    // A finished touch stays readable for one whole frame, then is dropped here before new events
    // apply.
    bool endedLastFrame = touchActive && (phase == TouchPhase::Ended || phase == TouchPhase::Canceled);
    if (endedLastFrame) touchActive = false;
    bool began = false, ended = false, canceled = false;
    for (const Event& e : queue) {
        switch (e.kind) {
            case Kind::Down:
                held = true;
                pressed = true;
                began = true;
                isTouch = e.touch;
                position = e.position;
                // Restarting the delta at the press point hides the jump from the old position:
                // pointer at (10,10), Down at (200,50), Move to (205,50) gives deltaPosition
                // (5,0).
                before = e.position;
                break;
            case Kind::Move:
                position = e.position;
                break;
            case Kind::Up:
                // An Up with no press held still moves the pointer but reports no release.
                if (held) released = true;
                held = false;
                ended = true;
                position = e.position;
                break;
            case Kind::Cancel:
                if (held) released = true;
                held = false;
                canceled = true;
                break;
        }
    }
    queue.clear();
    lastPosition = before;
    // The touch view of the pointer.
    if (began) {
        touchActive = true;
        phase = TouchPhase::Began;
        // Down then Up in one batch shows Ended straight away, while pressed and released are both
        // true.
        if (ended) phase = TouchPhase::Ended;
    } else if (ended && touchActive) {
        phase = TouchPhase::Ended;
    } else if (canceled && touchActive) {
        phase = TouchPhase::Canceled;
    } else if (touchActive) {
        phase = position != before ? TouchPhase::Moved : TouchPhase::Stationary;
    }
}

bool Input::GetMouseButton(int button) {
    return button == 0 && S().held;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().pressed;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().released;
}
Vector3 Input::mousePosition() {
    return Vector3(S().position, 0.0f);
}
int Input::touchCount() {
    const State& s = S();
    // Mouse presses set touchActive too, so isTouch keeps them out of the count.
    return s.touchActive && s.isTouch ? 1 : 0;
}
Touch Input::GetTouch(int index) {
    const State& s = S();
    Touch t;
    if (index != 0 || !s.touchActive) return t;
    t.position = s.position;
    t.deltaPosition = s.position - s.lastPosition;
    t.phase = s.phase;
    return t;
}
bool Input::touchSupported() {
    return S().touchSupported;
}

void Input::InjectPointerDown(Vector2 p, bool touch) {
    S().queue.push_back({State::Kind::Down, p, touch});
}
void Input::InjectPointerMove(Vector2 p) {
    S().queue.push_back({State::Kind::Move, p, false});
}
void Input::InjectPointerUp(Vector2 p) {
    S().queue.push_back({State::Kind::Up, p, false});
}
void Input::InjectPointerCancel() {
    // BeginFrame ignores a Cancel's position, so the pointer stays where it was.
    S().queue.push_back({State::Kind::Cancel, {}, false});
}

}  // namespace eng
