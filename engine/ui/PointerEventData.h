#pragma once
// eng::PointerEventData: what the UI system tells controls about the pointer (mouse or first finger).
// Positions are screen pixels from the bottom-left.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Camera;
class GameObject;

struct PointerEventData {
    Vector2 position{0.0f};       // where the pointer is now
    Vector2 delta{0.0f};          // movement since the last frame
    Vector2 pressPosition{0.0f};  // where the press began
    Camera* pressEventCamera = nullptr;  // camera of the canvas hit by the press (null: overlay)
    Camera* enterEventCamera = nullptr;  // camera of the canvas under the pointer now
    Ref<GameObject> pointerPress;        // the object that received the press (down or click handler)
    Ref<GameObject> pointerDrag;         // the object that receives drags
    Ref<GameObject> pointerEnter;        // the object under the pointer
    Ref<GameObject> rawPointerPress;     // the graphic's object the press hit
    bool dragging = false;
    bool eligibleForClick = false;  // cleared when a drag starts: a dragged press is no click
    bool useDragThreshold = true;   // a drag handler may start at once (sliders)
    int clickCount = 0;
};

}  // namespace eng
