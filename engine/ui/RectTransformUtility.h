#pragma once
// eng::RectTransformUtility: conversions between screen points and canvas rectangles. `camera` is the
// canvas's camera (null for overlay canvases, whose world positions are screen pixels).
#include "engine/core/Math.h"

namespace eng {

class Camera;
class Canvas;
class RectTransform;

class RectTransformUtility {
public:
    // The screen point on the rectangle's plane, in its local space; false when the view ray misses
    // the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // The same in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // Whether the screen point falls inside the rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* camera);
    // A world point to screen pixels through the camera (null: the point's x and y, for overlays).
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    // Where a world position of the scene appears on an overlay canvas, as a world (pixel) position of
    // that canvas; z is the depth in front of the camera.
    static Vector3 WorldToOverlayPosition(const Camera* sceneCamera, const Vector3& worldPoint);
};

}  // namespace eng
