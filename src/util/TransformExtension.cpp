/*
 * Moves, scales, turns, shows and measures scene objects through static helpers that keep no state
 * of their own. A single-axis setter reads the current vector and writes it back with one
 * component replaced; a single-axis adder goes through the full adder of its group, which holds
 * the null check. The two rectangle measurements share one recursive walk, Visit, which hands
 * position and scale down the tree by value and gathers the reach of the rectangles in one Extents
 * passed by reference. Extents starts at zero, so a null rectangle gives an all-zero result.
 */
#include "src/util/TransformExtension.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"

#include <algorithm>
#include <array>

using eng::Transform;
using eng::Vector2;
using eng::Vector3;

// ---- World position ----

void TransformExtension::SetPosition(Transform* transform, float x, float y, float z) {
    if (transform) transform->SetPosition(Vector3(x, y, z));
}
void TransformExtension::SetPositionXY(Transform* transform, float x, float y) {
    if (!transform) return;
    // The world z is read first because the setter takes a whole vector; x and y are simply
    // replaced.
    Vector3 p = transform->position();
    transform->SetPosition(Vector3(x, y, p.z));
}
void TransformExtension::SetPositionX(Transform* transform, float x) {
    if (!transform) return;
    Vector3 p = transform->position();
    p.x = x;
    transform->SetPosition(p);
}
void TransformExtension::SetPositionY(Transform* transform, float y) {
    if (!transform) return;
    Vector3 p = transform->position();
    p.y = y;
    transform->SetPosition(p);
}
void TransformExtension::SetPositionZ(Transform* transform, float z) {
    if (!transform) return;
    Vector3 p = transform->position();
    p.z = z;
    transform->SetPosition(p);
}
void TransformExtension::AddPosition(Transform* transform, float x, float y, float z) {
    // Read and written in world space, so the offset runs along the world axes whatever the
    // parent's rotation.
    if (transform) transform->SetPosition(transform->position() + Vector3(x, y, z));
}
void TransformExtension::AddPositionX(Transform* transform, float x) {
    // A zero offset leaves the other two axes as they are, and the null check is left to
    // AddPosition.
    AddPosition(transform, x, 0.0f, 0.0f);
}
void TransformExtension::AddPositionY(Transform* transform, float y) {
    AddPosition(transform, 0.0f, y, 0.0f);
}
void TransformExtension::AddPositionZ(Transform* transform, float z) {
    AddPosition(transform, 0.0f, 0.0f, z);
}

// ---- Local position ----

void TransformExtension::SetLocalPosition(Transform* transform, float x, float y, float z) {
    // Relative to the parent, unlike SetPosition: the same numbers give another place in the world
    // when the parent is moved, turned or scaled.
    if (transform) transform->SetLocalPosition(Vector3(x, y, z));
}
void TransformExtension::SetLocalPositionXY(Transform* transform, float x, float y) {
    if (!transform) return;
    transform->SetLocalPosition(Vector3(x, y, transform->localPosition().z));
}
void TransformExtension::SetLocalPositionXZ(Transform* transform, float x, float z) {
    if (!transform) return;
    transform->SetLocalPosition(Vector3(x, transform->localPosition().y, z));
}
void TransformExtension::SetLocalPositionX(Transform* transform, float x) {
    if (!transform) return;
    Vector3 p = transform->localPosition();
    p.x = x;
    transform->SetLocalPosition(p);
}
void TransformExtension::SetLocalPositionY(Transform* transform, float y) {
    if (!transform) return;
    Vector3 p = transform->localPosition();
    p.y = y;
    transform->SetLocalPosition(p);
}
void TransformExtension::SetLocalPositionZ(Transform* transform, float z) {
    if (!transform) return;
    Vector3 p = transform->localPosition();
    p.z = z;
    transform->SetLocalPosition(p);
}
void TransformExtension::AddLocalPosition(Transform* transform, float x, float y, float z) {
    // The offset is in the parent's space, so under a parent scaled by 2 an offset of 1 moves the
    // object 2 world units.
    if (transform) transform->SetLocalPosition(transform->localPosition() + Vector3(x, y, z));
}
void TransformExtension::AddLocalPositionX(Transform* transform, float x) {
    AddLocalPosition(transform, x, 0.0f, 0.0f);
}
void TransformExtension::AddLocalPositionY(Transform* transform, float y) {
    AddLocalPosition(transform, 0.0f, y, 0.0f);
}
void TransformExtension::AddLocalPositionZ(Transform* transform, float z) {
    AddLocalPosition(transform, 0.0f, 0.0f, z);
}

// ---- Local scale ----

void TransformExtension::SetLocalScale(Transform* transform, float x, float y, float z) {
    if (transform) transform->SetLocalScale(Vector3(x, y, z));
}
void TransformExtension::SetLocalScaleXY(Transform* transform, float x, float y) {
    if (!transform) return;
    transform->SetLocalScale(Vector3(x, y, transform->localScale().z));
}
void TransformExtension::SetLocalScaleXZ(Transform* transform, float x, float z) {
    if (!transform) return;
    transform->SetLocalScale(Vector3(x, transform->localScale().y, z));
}
void TransformExtension::SetLocalScaleX(Transform* transform, float x) {
    if (!transform) return;
    Vector3 s = transform->localScale();
    s.x = x;
    transform->SetLocalScale(s);
}
void TransformExtension::SetLocalScaleY(Transform* transform, float y) {
    if (!transform) return;
    Vector3 s = transform->localScale();
    s.y = y;
    transform->SetLocalScale(s);
}
void TransformExtension::SetLocalScaleZ(Transform* transform, float z) {
    if (!transform) return;
    Vector3 s = transform->localScale();
    s.z = z;
    transform->SetLocalScale(s);
}
void TransformExtension::AddLocalScale(Transform* transform, float x, float y, float z) {
    // Adds to the scale and does not multiply it: a scale of (2, 2, 2) with x = 0.5 and zeros
    // becomes (2.5, 2, 2). Zero, not one, is the value that changes nothing.
    if (transform) transform->SetLocalScale(transform->localScale() + Vector3(x, y, z));
}
void TransformExtension::AddLocalScaleX(Transform* transform, float x) {
    AddLocalScale(transform, x, 0.0f, 0.0f);
}
void TransformExtension::AddLocalScaleY(Transform* transform, float y) {
    AddLocalScale(transform, 0.0f, y, 0.0f);
}
void TransformExtension::AddLocalScaleZ(Transform* transform, float z) {
    AddLocalScale(transform, 0.0f, 0.0f, z);
}

// ---- World Euler angles ----

void TransformExtension::SetEulerAngles(Transform* transform, float x, float y, float z) {
    if (transform) transform->SetEulerAngles(Vector3(x, y, z));
}
void TransformExtension::SetEulerAnglesX(Transform* transform, float x) {
    if (!transform) return;
    // The other two angles are written back as eulerAngles() reports them, so the result depends
    // on that reading and not on the angles last set.
    Vector3 e = transform->eulerAngles();
    e.x = x;
    transform->SetEulerAngles(e);
}
void TransformExtension::SetEulerAnglesY(Transform* transform, float y) {
    if (!transform) return;
    Vector3 e = transform->eulerAngles();
    e.y = y;
    transform->SetEulerAngles(e);
}
void TransformExtension::SetEulerAnglesZ(Transform* transform, float z) {
    if (!transform) return;
    Vector3 e = transform->eulerAngles();
    e.z = z;
    transform->SetEulerAngles(e);
}
void TransformExtension::AddEulerAngles(Transform* transform, float x, float y, float z) {
    // Adds angle by angle and does not compose rotations. The sum is not wrapped here: 350 plus 20
    // is handed on as 370.
    if (transform) transform->SetEulerAngles(transform->eulerAngles() + Vector3(x, y, z));
}
void TransformExtension::AddEulerAnglesX(Transform* transform, float x) {
    AddEulerAngles(transform, x, 0.0f, 0.0f);
}
void TransformExtension::AddEulerAnglesY(Transform* transform, float y) {
    AddEulerAngles(transform, 0.0f, y, 0.0f);
}
void TransformExtension::AddEulerAnglesZ(Transform* transform, float z) {
    AddEulerAngles(transform, 0.0f, 0.0f, z);
}

// ---- Local Euler angles ----

void TransformExtension::SetLocalEulerAngles(Transform* transform, float x, float y, float z) {
    if (transform) transform->SetLocalEulerAngles(Vector3(x, y, z));
}
void TransformExtension::SetLocalEulerAnglesX(Transform* transform, float x) {
    if (!transform) return;
    Vector3 e = transform->localEulerAngles();
    e.x = x;
    transform->SetLocalEulerAngles(e);
}
void TransformExtension::SetLocalEulerAnglesY(Transform* transform, float y) {
    if (!transform) return;
    Vector3 e = transform->localEulerAngles();
    e.y = y;
    transform->SetLocalEulerAngles(e);
}
void TransformExtension::SetLocalEulerAnglesZ(Transform* transform, float z) {
    if (!transform) return;
    Vector3 e = transform->localEulerAngles();
    e.z = z;
    transform->SetLocalEulerAngles(e);
}
void TransformExtension::AddLocalEulerAngles(Transform* transform, float x, float y, float z) {
    // The same angle-by-angle sum as AddEulerAngles, but on the rotation relative to the parent,
    // so a turn of the parent does not enter into it.
    if (transform) transform->SetLocalEulerAngles(transform->localEulerAngles() + Vector3(x, y, z));
}
void TransformExtension::AddLocalEulerAnglesX(Transform* transform, float x) {
    AddLocalEulerAngles(transform, x, 0.0f, 0.0f);
}
void TransformExtension::AddLocalEulerAnglesY(Transform* transform, float y) {
    AddLocalEulerAngles(transform, 0.0f, y, 0.0f);
}
void TransformExtension::AddLocalEulerAnglesZ(Transform* transform, float z) {
    AddLocalEulerAngles(transform, 0.0f, 0.0f, z);
}

// ---- Anchored position ----

void TransformExtension::SetAnchoredPosition(eng::RectTransform* rect, float x, float y) {
    if (rect) rect->SetAnchoredPosition(Vector2(x, y));
}
void TransformExtension::SetAnchoredPositionX(eng::RectTransform* rect, float x) {
    if (!rect) return;
    // The y component is read back from the anchored position and not from the local position, as
    // the two can differ with the anchors.
    rect->SetAnchoredPosition(Vector2(x, rect->anchoredPosition().y));
}
void TransformExtension::SetAnchoredPositionY(eng::RectTransform* rect, float y) {
    if (!rect) return;
    rect->SetAnchoredPosition(Vector2(rect->anchoredPosition().x, y));
}
void TransformExtension::AddAnchoredPosition(eng::RectTransform* rect, float x, float y) {
    // Moves the rectangle by an offset from where it is now, so repeated calls add up.
    if (rect) rect->SetAnchoredPosition(rect->anchoredPosition() + Vector2(x, y));
}
void TransformExtension::AddAnchoredPositionX(eng::RectTransform* rect, float x) {
    AddAnchoredPosition(rect, x, 0.0f);
}
void TransformExtension::AddAnchoredPositionY(eng::RectTransform* rect, float y) {
    AddAnchoredPosition(rect, 0.0f, y);
}

// ---- Object ----

void TransformExtension::SetSceneObjectActive(Transform* transform, bool isActive) {
    // Relies on the transform belonging to a game object; only the transform itself is checked for
    // null.
    if (transform) transform->gameObject()->SetActive(isActive);
}

bool TransformExtension::IsSceneObjectActive(const Transform* transform) {
    // Parents are not looked at, so an object under an inactive parent can still give true.
    return transform && transform->gameObject()->activeSelf();
}

void TransformExtension::Clear(Transform* transform) {
    if (!transform) return;
    // Position is reset in world space but scale and rotation in the parent's space. A child of a
    // moved parent therefore lands on the world origin, not on its parent, and still takes on the
    // parent's scale and rotation.
    transform->SetPosition(Vector3(0.0f));
    transform->SetLocalScale(Vector3(1.0f));
    transform->SetLocalEulerAngles(Vector3(0.0f));
}

void TransformExtension::SetSpriteAuto(Transform* transform, std::shared_ptr<eng::Sprite> spr) {
    if (!transform) return;
    eng::Image* image = transform->GetComponent<eng::Image>();
    if (!image) return;
    // The sprite must be in place before SetNativeSize, which would otherwise size the rectangle
    // to the previous one. The pointer is moved, so spr must not be used after this line.
    image->SetSprite(std::move(spr));
    image->SetNativeSize();
}

// ---- Rectangles ----

Vector2 TransformExtension::GetScreenPoint(const eng::RectTransform* rect) {
    if (!rect) return Vector2(0.0f);
    std::array<Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    // The mean of the four corners is the rectangle's centre wherever its pivot is: corners (0,
    // 0), (0, 10), (20, 10) and (20, 0) sum to (40, 20) and give (10, 5). No camera projection is
    // applied, and z is dropped.
    Vector3 sum = corners[0] + corners[1] + corners[2] + corners[3];
    return Vector2(sum.x, sum.y) * 0.25f;
}

namespace {

// The four extents, each at least 0.
struct Extents {
    float up = 0.0f, down = 0.0f, left = 0.0f, right = 0.0f;
    // Packs four distances into a Rect so that its min and max getters return them. Left 30, right
    // 70, down 10 and up 40 become Rect(30, 10, 40, 30), whose xMax is 70 and yMax 40. The width
    // and height are only differences and can be zero or negative; the full span across is xMin
    // plus xMax, here 100.
    eng::Rect ToRect() const { return eng::Rect(left, down, right - left, up - down); }
};

// Decides whether a child is left out together with its subtree. An inactive one is left out
// whatever the flag says; the LayoutElement is looked up only when the flag asks for it.
bool Skipped(const eng::RectTransform* child, bool checkIgnoreLayout) {
    if (!child->gameObject()->activeSelf()) return true;
    if (!checkIgnoreLayout) return false;
    const auto* element = child->GetComponent<eng::LayoutElement>();
    return element && element->ignoreLayout();
}

// Raises the extents to cover `node` at accumulated position `pos`, then visits its children.
// `scale` is the accumulated scale of the node's parent; the node's own scale is multiplied in here.
void Visit(const eng::RectTransform* node, Vector2 pos, Vector2 scale, bool checkIgnoreLayout, Extents& e) {
    const Vector3& ls = node->localScale();
    // Changes this call's own copy, so a node's scale reaches its descendants but not its
    // siblings.
    scale *= Vector2(ls.x, ls.y);
    eng::Rect r = node->rect();
    Vector2 pivot = node->pivot();
    // The scale is applied to offset and size together. With height 100, pivot 0.5, pos.y 20 and
    // scale 2, up is 2 * (20 + 50) = 140 and down is 2 * (50 - 20) = 60.
    e.up = std::max(e.up, scale.y * (pos.y + (1.0f - pivot.y) * r.height));
    // A node lying wholly above the starting pivot gives a negative value here, which max
    // discards: with height 100, pivot 0.5 and pos.y 80 it is -30 at scale 1, and down stays as it
    // was.
    e.down = std::max(e.down, scale.y * (pivot.y * r.height - pos.y));
    e.left = std::max(e.left, scale.x * (pivot.x * r.width - pos.x));
    e.right = std::max(e.right, scale.x * (pos.x + (1.0f - pivot.x) * r.width));
    for (Transform* c : node->children()) {
        // A child that is a plain transform ends the walk on that branch, so rectangles below it
        // are not counted either.
        const auto* child = dynamic_cast<const eng::RectTransform*>(c);
        if (!child || Skipped(child, checkIgnoreLayout)) continue;
        // The child's offset from this node is added unscaled, with z dropped. pos itself is not
        // changed, so each sibling starts from the same point.
        Visit(child, pos + Vector2(child->localPosition()), scale, checkIgnoreLayout, e);
    }
}

}  // namespace

eng::Rect TransformExtension::GetFullRect(const eng::RectTransform* rect, bool checkIgnoreLayout) {
    Extents e;
    // Starts at position zero, so the rectangle's own place does not count, and at scale one,
    // because Visit multiplies in the node's own scale. The rectangle is counted even when it is
    // inactive, since Skipped is asked only about children. Alone, at 100 by 40 with a centred
    // pivot and scale 1, it gives xMin and xMax 50, yMin and yMax 20.
    if (rect) Visit(rect, Vector2(0.0f), Vector2(1.0f), checkIgnoreLayout, e);
    return e.ToRect();
}

eng::Rect TransformExtension::GetChildFullRect(const eng::RectTransform* rect, bool checkIgnoreLayout) {
    Extents e;
    if (!rect) return e.ToRect();
    // The parent is not visited here, so its scale has to be handed to the children as the
    // starting value; GetFullRect leaves that step to Visit.
    Vector2 scale(rect->localScale());
    for (Transform* c : rect->children()) {
        const auto* child = dynamic_cast<const eng::RectTransform*>(c);
        if (!child || Skipped(child, checkIgnoreLayout)) continue;
        // Each child starts at zero, so its own local position is left out, while its descendants'
        // positions still count. Two childless, centred children 100 and 60 wide at scale 1 give
        // 50 to the left and right wherever they sit.
        Visit(child, Vector2(0.0f), scale, checkIgnoreLayout, e);
    }
    return e.ToRect();
}
