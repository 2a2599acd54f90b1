/*
 * Turns a sprite or a plain colour into quads and triangles that cover a canvas rectangle. The
 * setters only store a value and mark the vertices dirty; the geometry is made later in
 * OnPopulateMesh, which picks a builder from the image type. Simple and Sliced emit quads
 * directly, while Filled trims a quad or passes the pie-shaped methods on to Radial. Each builder
 * starts from SpriteUv, so an image without a sprite goes through the same code as a textured one.
 */
#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(Image, m_Sprite, m_Type, m_PreserveAspect, m_FillCenter, m_FillMethod, m_FillAmount,
               m_FillClockwise, m_FillOrigin, m_PixelsPerUnitMultiplier)

namespace {
// Sprites are measured against 100 pixels per canvas unit, as the usual engine's reference.
constexpr float kReferencePixelsPerUnit = 100.0f;

// Quarter turn with y pointing up: (0, 1) becomes (-1, 0) counter-clockwise and (1, 0) clockwise.
Vector2 Rotate90(const Vector2& v, bool counterClockwise) {
    return counterClockwise ? Vector2(-v.y, v.x) : Vector2(v.y, -v.x);
}
}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    // The comparison is by pointer, so handing in the same sprite object again does not rebuild
    // the mesh.
    if (m_Sprite == sprite) return;
    m_Sprite = std::move(sprite);
    SetVerticesDirty();
}
void Image::SetType(Type t) {
    m_Type = t;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool v) {
    m_PreserveAspect = v;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool v) {
    m_FillCenter = v;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    m_FillMethod = m;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Clamping before the comparison means that setting 1.3 on an already full image changes
    // nothing and causes no rebuild.
    float a = Mathf::Clamp01(amount);
    if (a == m_FillAmount) return;
    m_FillAmount = a;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool v) {
    m_FillClockwise = v;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    m_FillOrigin = origin;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!m_Sprite || !rt) return;
    // The size delta is the whole size only while both anchors coincide, so the anchors are closed
    // before it is set.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(preferredWidth(), preferredHeight()));
    SetVerticesDirty();
}

const Texture* Image::mainTexture() const {
    return m_Sprite ? m_Sprite->texture().get() : nullptr;
}

// A sprite 64 pixels wide at 50 pixels per unit gives 64 * 100 / 50 = 128 canvas units. Without a
// sprite the answer is 0, which layout treats as a real value, unlike a negative one.
float Image::preferredWidth() const {
    if (!m_Sprite) return 0.0f;
    return m_Sprite->rect().width * kReferencePixelsPerUnit / m_Sprite->pixelsPerUnit();
}
float Image::preferredHeight() const {
    if (!m_Sprite) return 0.0f;
    return m_Sprite->rect().height * kReferencePixelsPerUnit / m_Sprite->pixelsPerUnit();
}

// The far corner is (x + z, y + w). Without a sprite or texture the full 0..1 range stands in.
Vector4 Image::SpriteUv() const {
    if (!m_Sprite || !m_Sprite->texture()) return {0, 0, 1, 1};
    return m_Sprite->uvRect();
}

void Image::OnPopulateMesh(UIMesh& mesh) {
    Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    Color32 c(m_Color);
    switch (m_Type) {
        case Type::Sliced:
            // Sliced reads the sprite without a null check, so it relies on this test; with no
            // borders there is nothing to slice and one quad is enough.
            if (m_Sprite && m_Sprite->border() != Vector4(0.0f)) {
                Sliced(mesh, r, c);
                return;
            }
            Simple(mesh, r, c);
            return;
        case Type::Filled:
            Filled(mesh, r, c);
            return;
        case Type::Simple:
        case Type::Tiled:
        default:
            Simple(mesh, r, c);
            return;
    }
}

void Image::Simple(UIMesh& mesh, const Rect& rect, const Color32& c) const {
    Rect r = rect;
    // The height tests keep both divisions defined. The sprite is fitted inside and centred: a
    // square sprite in a 200 by 100 rectangle has aspect 1 against 2, so it becomes 100 wide and
    // moves right by 50.
    if (m_PreserveAspect && m_Sprite && m_Sprite->rect().height > 0 && r.height > 0) {
        float spriteAspect = m_Sprite->rect().width / m_Sprite->rect().height;
        float rectAspect = r.width / r.height;
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        } else {
            float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        }
    }
    Vector4 uv = SpriteUv();
    mesh.AddQuad(r.position(), r.position() + r.size(), {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w}, c);
}

void Image::Sliced(UIMesh& mesh, const Rect& r, const Color32& c) const {
    const Vector4& borderPx = m_Sprite->border();  // left, bottom, right, top
    // Canvas units per border pixel: at 50 pixels per unit and multiplier 1, a 10 pixel border is
    // 20 units wide. A larger multiplier makes borders thinner, and one of zero or less counts as
    // 1.
    float unit = kReferencePixelsPerUnit / m_Sprite->pixelsPerUnit() /
                 (m_PixelsPerUnitMultiplier > 0 ? m_PixelsPerUnitMultiplier : 1.0f);
    Vector4 b = borderPx * unit;
    // Borders larger than the rectangle shrink together.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
    // Each axis has its own factor. Borders of 30 and 30 in a height of 40 are scaled by 40 / 60
    // to 20 each, which leaves the middle row empty.
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
    b.x *= sx;
    b.z *= sx;
    b.y *= sy;
    b.w *= sy;
    Vector4 uv = SpriteUv();
    const std::shared_ptr<Texture2D>& tex = m_Sprite->texture();
    float tw = tex && tex->width() > 0 ? static_cast<float>(tex->width()) : m_Sprite->rect().width;
    float th = tex && tex->height() > 0 ? static_cast<float>(tex->height()) : m_Sprite->rect().height;
    float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    // The unscaled pixel borders are used here, so a border that was shrunk on the canvas still
    // shows its whole strip of the texture.
    float us[4] = {uv.x, uv.x + borderPx.x / tw, uv.x + uv.z - borderPx.z / tw, uv.x + uv.z};
    float vs[4] = {uv.y, uv.y + borderPx.y / th, uv.y + uv.w - borderPx.w / th, uv.y + uv.w};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !m_FillCenter) continue;
            // Absent borders and a collapsed middle give cells without area, which need no quad.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
    }
}

// Positions and texture coordinates are trimmed by the same fraction, so the picture is uncovered
// rather than squeezed. With width 200 and amount 0.25 from the right, the quad keeps the last 50
// units and the last quarter of the texture width.
void Image::Filled(UIMesh& mesh, const Rect& r, const Color32& c) const {
    if (m_FillAmount <= 0.0f) return;
    Vector4 uv = SpriteUv();
    Vector2 pMin = r.position(), pMax = r.position() + r.size();
    Vector2 uvMin(uv.x, uv.y), uvMax(uv.x + uv.z, uv.y + uv.w);
    float f = m_FillAmount;
    switch (m_FillMethod) {
        case FillMethod::Horizontal:
            if (m_FillOrigin == 1) {  // from the right
                pMin.x = pMax.x - r.width * f;
                uvMin.x = uvMax.x - uv.z * f;
            } else {
                pMax.x = pMin.x + r.width * f;
                uvMax.x = uvMin.x + uv.z * f;
            }
            mesh.AddQuad(pMin, pMax, uvMin, uvMax, c);
            return;
        case FillMethod::Vertical:
            if (m_FillOrigin == 1) {  // from the top
                pMin.y = pMax.y - r.height * f;
                uvMin.y = uvMax.y - uv.w * f;
            } else {
                pMax.y = pMin.y + r.height * f;
                uvMax.y = uvMin.y + uv.w * f;
            }
            mesh.AddQuad(pMin, pMax, uvMin, uvMax, c);
            return;
        default:
            // A complete pie is the plain rectangle, so Radial only handles amounts between 0 and
            // 1.
            if (f >= 1.0f) {
                mesh.AddQuad(pMin, pMax, uvMin, uvMax, c);
                return;
            }
            Radial(mesh, r, c);
            return;
    }
}

// A pie of the rectangle: from a centre point, sweeping `fillAmount` of the method's full angle from
// the origin's start direction, cut by the rectangle's edges.
void Image::Radial(UIMesh& mesh, const Rect& r, const Color32& c) const {
    Vector2 mn = r.position(), mx = r.position() + r.size();
    Vector2 center;
    Vector2 start;
    float full;
    bool cw = m_FillClockwise;
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3.
    int o = ((m_FillOrigin % 4) + 4) % 4;
    if (m_FillMethod == FillMethod::Radial90) {
        full = Mathf::PI * 0.5f;
        // Corners: bottom-left, top-left, top-right, bottom-right; the sweep runs inside the rectangle.
        const Vector2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
        // For each corner, the edge direction where a clockwise sweep begins. At the bottom-left
        // that is up; the counter-clockwise sweep begins a quarter turn clockwise from it,
        // pointing right, and ends pointing up.
        const Vector2 ccwMost[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        center = corners[o];
        start = cw ? ccwMost[o] : Rotate90(ccwMost[o], false);
    } else if (m_FillMethod == FillMethod::Radial180) {
        full = Mathf::PI;
        // Edges: bottom, left, top, right; inward normals.
        const Vector2 mids[4] = {{r.center().x, mn.y}, {mn.x, r.center().y}, {r.center().x, mx.y},
                                 {mx.x, r.center().y}};
        const Vector2 normals[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        center = mids[o];
        // Starting a quarter turn away from the inward normal puts that normal in the middle of
        // the half turn. From the bottom edge, a clockwise sweep runs from left through up to
        // right.
        start = Rotate90(normals[o], cw);
    } else {
        full = Mathf::PI * 2.0f;
        const Vector2 dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        center = r.center();
        start = dirs[o];
    }
    float sweep = full * m_FillAmount;
    float a0 = std::atan2(start.y, start.x);
    auto dirAt = [&](float along) {
        float a = cw ? a0 - along : a0 + along;
        return Vector2(std::cos(a), std::sin(a));
    };
    // Finds where a ray from the centre leaves the rectangle: the nearest edge distance over both
    // axes wins. From (50, 50) in a 100 by 100 rectangle, direction (0.6, 0.8) gives min(83.3,
    // 62.5), hence (87.5, 100). Tiny components are skipped, because a ray along the edge that
    // holds the centre would otherwise stop at distance 0 through rounding.
    auto exitPoint = [&](const Vector2& d) {
        float t = Mathf::Infinity;
        for (int i = 0; i < 2; ++i) {
            if (d[i] > 1e-6f) t = std::min(t, (mx[i] - center[i]) / d[i]);
            if (d[i] < -1e-6f) t = std::min(t, (mn[i] - center[i]) / d[i]);
        }
        if (!std::isfinite(t)) t = 0;
        return center + d * t;
    };
    // Boundary points in sweep order: the start ray's exit, the corners inside the sweep, the end ray's.
    struct P {
        float along;
        Vector2 p;
    };
    // Room for the start point, at most four corners and the end point.
    P pts[6];
    int n = 0;
    pts[n++] = {0.0f, exitPoint(dirAt(0.0f))};
    const Vector2 rc[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    P inside[4];
    int k = 0;
    for (const Vector2& q : rc) {
        Vector2 d = q - center;
        // In a 90 degree fill one corner is the centre itself and has no direction.
        if (glm::dot(d, d) < 1e-8f) continue;
        float a = std::atan2(d.y, d.x);
        // Angle differences are wrapped into one turn in the sweep's direction. For a clockwise
        // quarter from the bottom-left of a square, the top-right corner lies at pi/4, so it joins
        // once the amount passes 0.5.
        float along = cw ? a0 - a : a - a0;
        along = std::fmod(along, Mathf::PI * 2.0f);
        if (along < 0) along += Mathf::PI * 2.0f;
        // The margins drop corners that fall on the start or end ray, which would only add
        // triangles without area.
        if (along > 1e-5f && along < sweep - 1e-5f) inside[k++] = {along, q};
    }
    for (int i = 1; i < k; ++i)  // at most four corners: insertion sort by sweep position
        for (int j = i; j > 0 && inside[j].along < inside[j - 1].along; --j) std::swap(inside[j], inside[j - 1]);
    for (int i = 0; i < k; ++i) pts[n++] = inside[i];
    pts[n++] = {sweep, exitPoint(dirAt(sweep))};

    Vector4 uv = SpriteUv();
    auto uvOf = [&](const Vector2& p) {
        Vector2 t((p.x - mn.x) / std::max(r.width, 1e-6f), (p.y - mn.y) / std::max(r.height, 1e-6f));
        return Vector2(uv.x + uv.z * t.x, uv.y + uv.w * t.y);
    };
    // The pie is a fan around one shared centre vertex. Neighbouring boundary points lie on the
    // same edge because the corners between them were inserted; without those, the fan would cut
    // across the corners.
    uint32_t ci = mesh.AddVertex(center, uvOf(center), c);
    uint32_t prev = mesh.AddVertex(pts[0].p, uvOf(pts[0].p), c);
    for (int i = 1; i < n; ++i) {
        uint32_t cur = mesh.AddVertex(pts[i].p, uvOf(pts[i].p), c);
        mesh.AddTriangle(ci, prev, cur);
        prev = cur;
    }
}

}  // namespace eng
