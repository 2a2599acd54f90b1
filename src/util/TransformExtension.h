#pragma once
// TransformExtension: shortcuts for transforms and canvas rectangles: set or offset one component of a
// position, scale or Euler rotation, toggle the object, change a canvas image's sprite, measure a rectangle
// hierarchy. Single-axis setters leave the other axes as they were in the same space (world setters read
// world values, local setters local ones). Angles are degrees; a null transform is ignored (getters return
// zero).
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

#include <memory>

class TransformExtension {
public:
    // ---- World position ----
    static void SetPosition(eng::Transform* transform, float x, float y, float z);
    static void SetPositionXY(eng::Transform* transform, float x, float y);
    static void SetPositionX(eng::Transform* transform, float x);
    static void SetPositionY(eng::Transform* transform, float y);
    static void SetPositionZ(eng::Transform* transform, float z);
    static void AddPosition(eng::Transform* transform, float x, float y, float z);
    static void AddPositionX(eng::Transform* transform, float x);
    static void AddPositionY(eng::Transform* transform, float y);
    static void AddPositionZ(eng::Transform* transform, float z);

    // ---- Local position ----
    static void SetLocalPosition(eng::Transform* transform, float x, float y, float z);
    static void SetLocalPositionXY(eng::Transform* transform, float x, float y);
    static void SetLocalPositionXZ(eng::Transform* transform, float x, float z);
    static void SetLocalPositionX(eng::Transform* transform, float x);
    static void SetLocalPositionY(eng::Transform* transform, float y);
    static void SetLocalPositionZ(eng::Transform* transform, float z);
    static void AddLocalPosition(eng::Transform* transform, float x, float y, float z);
    static void AddLocalPositionX(eng::Transform* transform, float x);
    static void AddLocalPositionY(eng::Transform* transform, float y);
    static void AddLocalPositionZ(eng::Transform* transform, float z);

    // ---- Local scale ----
    static void SetLocalScale(eng::Transform* transform, float x, float y, float z);
    static void SetLocalScaleXY(eng::Transform* transform, float x, float y);
    static void SetLocalScaleXZ(eng::Transform* transform, float x, float z);
    static void SetLocalScaleX(eng::Transform* transform, float x);
    static void SetLocalScaleY(eng::Transform* transform, float y);
    static void SetLocalScaleZ(eng::Transform* transform, float z);
    static void AddLocalScale(eng::Transform* transform, float x, float y, float z);
    static void AddLocalScaleX(eng::Transform* transform, float x);
    static void AddLocalScaleY(eng::Transform* transform, float y);
    static void AddLocalScaleZ(eng::Transform* transform, float z);

    // ---- World Euler angles ----
    static void SetEulerAngles(eng::Transform* transform, float x, float y, float z);
    static void SetEulerAnglesX(eng::Transform* transform, float x);
    static void SetEulerAnglesY(eng::Transform* transform, float y);
    static void SetEulerAnglesZ(eng::Transform* transform, float z);
    static void AddEulerAngles(eng::Transform* transform, float x, float y, float z);
    static void AddEulerAnglesX(eng::Transform* transform, float x);
    static void AddEulerAnglesY(eng::Transform* transform, float y);
    static void AddEulerAnglesZ(eng::Transform* transform, float z);

    // ---- Local Euler angles ----
    static void SetLocalEulerAngles(eng::Transform* transform, float x, float y, float z);
    static void SetLocalEulerAnglesX(eng::Transform* transform, float x);
    static void SetLocalEulerAnglesY(eng::Transform* transform, float y);
    static void SetLocalEulerAnglesZ(eng::Transform* transform, float z);
    static void AddLocalEulerAngles(eng::Transform* transform, float x, float y, float z);
    static void AddLocalEulerAnglesX(eng::Transform* transform, float x);
    static void AddLocalEulerAnglesY(eng::Transform* transform, float y);
    static void AddLocalEulerAnglesZ(eng::Transform* transform, float z);

    // ---- Anchored position of a canvas rectangle ----
    static void SetAnchoredPosition(eng::RectTransform* rect, float x, float y);
    static void SetAnchoredPositionX(eng::RectTransform* rect, float x);
    static void SetAnchoredPositionY(eng::RectTransform* rect, float y);
    static void AddAnchoredPosition(eng::RectTransform* rect, float x, float y);
    static void AddAnchoredPositionX(eng::RectTransform* rect, float x);
    static void AddAnchoredPositionY(eng::RectTransform* rect, float y);

    // ---- Object ----
    // Sets the object's own active flag.
    static void SetSceneObjectActive(eng::Transform* transform, bool isActive);
    // The object's own active flag (false for a null transform).
    static bool IsSceneObjectActive(const eng::Transform* transform);
    // Resets the transform: world position and local rotation to zero, local scale to one.
    static void Clear(eng::Transform* transform);
    // Gives the object's canvas image the sprite and sizes the rectangle to the sprite's own size;
    // nothing when the object has no image.
    static void SetSpriteAuto(eng::Transform* transform, std::shared_ptr<eng::Sprite> spr);

    // ---- Rectangles ----
    // Centre of the rectangle's world corners, x and y.
    static eng::Vector2 GetScreenPoint(const eng::RectTransform* rect);
    // How far the rectangle and its active descendant rectangles reach from the rectangle's pivot: the
    // result's xMin() is the extent to the left, yMin() below, xMax() to the right and yMax() above,
    // each a distance of at least 0. Descendants sit at the sum of the local positions down to them and
    // are scaled by the product of the local scales from the rectangle (its own included) down to them.
    // With checkIgnoreLayout, a descendant whose LayoutElement ignores layout is left out with its
    // subtree.
    static eng::Rect GetFullRect(const eng::RectTransform* rect, bool checkIgnoreLayout = false);
    // The same over the active direct children only (with their subtrees), each measured from its own
    // pivot at the parent's scale, merged into one result; the rectangle itself is not counted.
    static eng::Rect GetChildFullRect(const eng::RectTransform* rect, bool checkIgnoreLayout = false);
};
