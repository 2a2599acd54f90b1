/*
 * Keeps two descriptions of a rectangle's place in step: the layout values (anchors, pivot, size
 * delta, anchored position) and the transform's local x and y. Setters store layout values and
 * push them into the local position, through all descendant rectangles when the size or pivot may
 * change. Direct position writes come back through OnWorldChanged, which updates the anchored
 * position instead. The m_Applied fields hold the last agreed position and parent, and m_Applying
 * marks the class's own writes so that they are not mistaken for outside ones.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(RectTransform, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot)

RectTransform::RectTransform() {
    ListenToEveryChange();  // layout bookkeeping follows every move (OnWorldChanged)
}

RectTransform* RectTransform::parentRectTransform() const {
    return CachedCast<RectTransform>(parent());
}

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    return Rect();
}

Rect RectTransform::rect() const {
    return RectWithin(parentRect());
}

// The origin is the pivot, so the minimum corner is minus pivot times size. With a parent 800
// wide, anchors 0 to 1, size delta -20 and pivot 0.5, the width is 780 and x starts at -390.
Rect RectTransform::RectWithin(const Rect& pr) const {
    Vector2 size = pr.size() * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    return Rect(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const {
    return AnchorReferenceWithin(parentRect());
}

// For a parent spanning -400 to 400, anchors 0.25 to 0.75 and pivot 0, the fraction is 0.25 and
// the reference x is -200.
Vector2 RectTransform::AnchorReferenceWithin(const Rect& pr) const {
    Vector2 frac = m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot;
    return pr.position() + pr.size() * frac;
}

// Asks the topmost transform, so a whole subtree assembled outside a scene counts as in limbo.
bool RectTransform::InLimbo() const {
    const GameObject* go = root()->gameObject();
    return !go || !go->scene();
}

void RectTransform::ApplyOwn() {
    ApplyOwnWithin(parentRect());
}

void RectTransform::ApplyOwnWithin(const Rect& parentRect) {
    Vector2 xy = AnchorReferenceWithin(parentRect) + m_AnchoredPosition;
    const Vector3& lp = localPosition();
    // While the counter is raised OnWorldChanged returns at once; otherwise this write would be
    // read as a direct move and fed back into the anchored position.
    ++m_Applying;
    if (lp.x != xy.x || lp.y != xy.y) SetLocalPosition(Vector3(xy, lp.z));
    --m_Applying;
    m_AppliedLocal = xy;
    m_AppliedParent = parent();
    m_NeedsApply = false;
}

void RectTransform::ApplyLayout() {
    ApplyLayoutWithin(parentRect());
}

void RectTransform::ApplyLayoutWithin(const Rect& parentRect) {
    // Placing a rectangle moves it, never resizes it: its rectangle is its children's parent rectangle
    // all the way down (worked out once here, not again up the chain for each child).
    ApplyOwnWithin(parentRect);
    const Rect own = RectWithin(parentRect);
    for (Transform* c : children())
        if (auto* rt = CachedCast<RectTransform>(c)) rt->ApplyLayoutWithin(own);
}

// Decides which side wins after a change. In limbo the current position is recorded as applied, so
// if it is unchanged once the object is placed, the layout values win; a position that differs
// from the recorded one wins instead.
void RectTransform::OnWorldChanged() {
    if (m_Applying > 0) return;
    Vector2 local(localPosition());
    if (InLimbo()) {
        // Loaded or copied from a file or template: the layout values are the truth until the object is
        // placed under a live parent.
        m_AppliedLocal = local;
        m_AppliedParent = parent();
        m_NeedsApply = true;
        return;
    }
    bool localChanged = local != m_AppliedLocal;
    bool parentChanged = parent() != m_AppliedParent;
    if (m_NeedsApply || parentChanged) {
        if (localChanged) {
            // The position was written (or kept in world space across a re-parent): it wins.
            m_AnchoredPosition = local - AnchorReference();
            m_AppliedLocal = local;
            m_AppliedParent = parent();
            m_NeedsApply = false;
        } else {
            ApplyLayout();
        }
        return;
    }
    if (localChanged) {
        // With the same parent and layout already applied, the anchored position shifts by the
        // same amount as the local one, so no parent rectangle is needed.
        m_AnchoredPosition += local - m_AppliedLocal;
        m_AppliedLocal = local;
    }
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    m_AnchorMin = v;
    ApplyLayout();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    m_AnchorMax = v;
    ApplyLayout();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    m_AnchorMin = min;
    m_AnchorMax = max;
    ApplyLayout();
}
// Moving leaves the rectangle's own size and pivot alone, so the children's local positions still
// hold and only this object is updated.
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    m_AnchoredPosition = v;
    ApplyOwn();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    m_SizeDelta = v;
    ApplyLayout();
}
void RectTransform::SetPivot(const Vector2& v) {
    m_Pivot = v;
    ApplyLayout();
}

Vector3 RectTransform::anchoredPosition3D() const {
    return Vector3(m_AnchoredPosition, localPosition().z);
}
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    m_AnchoredPosition = Vector2(v);
    const Vector3& lp = localPosition();
    if (lp.z != v.z) {
        // Guarded because x and y are still the old ones here: OnWorldChanged could otherwise
        // derive an anchored position from them and overwrite the one just stored.
        ++m_Applying;
        SetLocalPosition(Vector3(lp.x, lp.y, v.z));
        --m_Applying;
    }
    ApplyOwn();
}

Vector2 RectTransform::offsetMin() const {
    return m_AnchoredPosition - m_SizeDelta * m_Pivot;
}
Vector2 RectTransform::offsetMax() const {
    return m_AnchoredPosition + m_SizeDelta * (Vector2(1.0f) - m_Pivot);
}
// Moves the lower-left corner and leaves the upper-right one in place. With size delta 100, pivot
// 0.5 and anchored position 0, raising the offset from -50 to -30 gives size delta 80 and position
// 10, so offsetMax stays 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
    Vector2 offset = v - offsetMin();
    m_SizeDelta -= offset;
    m_AnchoredPosition += offset * (Vector2(1.0f) - m_Pivot);
    ApplyLayout();
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 offset = v - offsetMax();
    m_SizeDelta += offset;
    m_AnchoredPosition += offset * m_Pivot;
    ApplyLayout();
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    Rect r = rect();
    corners[0] = Vector3(r.xMin(), r.yMin(), 0.0f);
    corners[1] = Vector3(r.xMin(), r.yMax(), 0.0f);
    corners[2] = Vector3(r.xMax(), r.yMax(), 0.0f);
    corners[3] = Vector3(r.xMax(), r.yMin(), 0.0f);
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = localToWorldMatrix();
    for (Vector3& c : corners)
        c = Vector3(m * Vector4(c, 1.0f));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    float parentSize = parentRect().size()[i];
    m_SizeDelta[i] = size - parentSize * (m_AnchorMax[i] - m_AnchorMin[i]);
    ApplyLayout();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchorValue = end ? 1.0f : 0.0f;
    m_AnchorMin[axis] = anchorValue;
    m_AnchorMax[axis] = anchorValue;
    m_SizeDelta[axis] = size;
    // Positions are measured to the pivot, and inward is negative from the top or right. Right
    // edge, inset 10, size 100 and pivot 0.5 give -60, so the rectangle spans -110 to -10 from
    // that edge.
    m_AnchoredPosition[axis] = end ? -inset - size * (1.0f - m_Pivot[axis]) : inset + size * m_Pivot[axis];
    ApplyLayout();
}

}  // namespace eng
