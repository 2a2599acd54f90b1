/*
 * Turns screen points into points on a rectangle's plane and world points into screen pixels. The
 * containment test builds on the local-space conversion, which builds on the world-space one, so a
 * null rectangle or a missed plane makes all three return false. A null camera means that world x
 * and y already are pixels.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace eng {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint, const Camera* camera,
                                                              Vector3& worldPoint) {
    worldPoint = Vector3(0.0f);
    if (!rect) return false;
    Vector3 origin, dir;
    if (camera) {
        camera->ScreenPointToRay(screenPoint, origin, dir);
    } else {
        origin = Vector3(screenPoint, -100.0f);
        dir = Vec::forward;
    }
    // Intersects the view ray with the plane through the pivot, so rotated rectangles work too. A
    // ray nearly parallel to the plane has no usable intersection and fails.
    Vector3 normal = rect->rotation() * Vec::back;
    Vector3 p0 = rect->position();
    float denom = glm::dot(normal, dir);
    if (std::fabs(denom) < 1e-8f) return false;
    float t = glm::dot(p0 - origin, normal) / denom;
    // Planes behind a camera are rejected. Without a camera the ray acts as a full line, so an
    // overlay rectangle is found at whatever depth it lies.
    if (camera && t < 0) return false;
    worldPoint = origin + dir * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint, const Camera* camera,
                                                              Vector2& localPoint) {
    localPoint = Vector2(0.0f);
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vector2(rect->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    Rect r = rect->rect();
    // Edges count as inside, so a point on a border shared by two rectangles is in both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return Vector2(worldPoint);
    return Vector2(camera->WorldToScreenPoint(worldPoint));
}

Vector3 RectTransformUtility::WorldToOverlayPosition(const Camera* sceneCamera, const Vector3& worldPoint) {
    if (!sceneCamera) return worldPoint;
    return sceneCamera->WorldToScreenPoint(worldPoint);
}

}  // namespace eng
