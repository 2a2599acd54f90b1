#pragma once
// eng::RectTransform: the transform of objects on a canvas. Besides the position, rotation and scale of
// every transform it places a rectangle relative to the parent's rectangle:
//
//   anchorMin, anchorMax   corners of the anchor box, as fractions of the parent's rectangle (0..1)
//   pivot                  the point of the own rectangle that the position refers to (0..1)
//   anchoredPosition       the pivot's offset from the anchor reference point (the point of the anchor
//                          box at the pivot's fractions)
//   sizeDelta              the rectangle's size minus the anchor box's size
//
// The rectangle's size is parentSize × (anchorMax − anchorMin) + sizeDelta. The local position's x and y
// follow from the anchors and the anchored position (z is free); writing the position directly (local or
// world) moves the anchored position with it, as the usual engine does. In scene files give the anchored
// position: the x and y of m_LocalPosition are recomputed from it.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <array>

namespace eng {

class RectTransform : public Transform {
    MR_TYPE(RectTransform, Transform)

    // The two axes of a rectangle.
    enum class Axis { Horizontal = 0, Vertical = 1 };
    // The edges of a parent rectangle (SetInsetAndSizeFromParentEdge).
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();

    const Vector2& anchorMin() const { return m_AnchorMin; }
    const Vector2& anchorMax() const { return m_AnchorMax; }
    const Vector2& anchoredPosition() const { return m_AnchoredPosition; }
    const Vector2& sizeDelta() const { return m_SizeDelta; }
    const Vector2& pivot() const { return m_Pivot; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetAnchoredPosition(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    // Changing the pivot keeps the anchored position (the rectangle moves), as the usual engine does.
    void SetPivot(const Vector2& v);
    // The anchored position with the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);

    // Lower-left corner's offset from the lower-left anchor; upper-right from the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // The rectangle in the object's own local space (the pivot is the origin).
    Rect rect() const;
    // The rectangle's corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    // The same in local space.
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;

    // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of the parent, `inset` in from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rectangle (zero size at the origin when the parent is not a rectangle).
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;

    // Re-derives the local position from the layout values, here and in every descendant rectangle.
    // Canvases call it each frame; the setters above call it themselves.
    void ApplyLayout();

protected:
    void OnWorldChanged() override;

private:
    Vector2 AnchorReference() const;
    // The same, given the parent's rectangle.
    Rect RectWithin(const Rect& parentRect) const;
    Vector2 AnchorReferenceWithin(const Rect& parentRect) const;
    void ApplyOwn();
    void ApplyOwnWithin(const Rect& parentRect);
    void ApplyLayoutWithin(const Rect& parentRect);
    bool InLimbo() const;

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_AnchoredPosition{0.0f, 0.0f};
    Vector2 m_SizeDelta{100.0f, 100.0f};
    Vector2 m_Pivot{0.5f, 0.5f};

    // Bookkeeping that tells layout writes from direct position writes (not serialised).
    Vector2 m_AppliedLocal{0.0f, 0.0f};
    Transform* m_AppliedParent = nullptr;
    bool m_NeedsApply = true;
    int m_Applying = 0;
};

}  // namespace eng
