/*
 * Finds the active cameras and converts points between world, viewport and screen space. Cameras
 * enter the RenderSystem's list when enabled and leave it when disabled, and main and allCameras
 * search that list. The conversions all build on pixelRect, worldToCameraMatrix and
 * projectionMatrix, which are computed afresh on each call from the transform, the fields and the
 * current Screen size, so nothing has to be invalidated when one of them changes.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/serialize/Reflect.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(Camera, m_FieldOfView, m_MinimumAspect, m_NearClipPlane, m_FarClipPlane, m_Orthographic, m_OrthographicSize,
               m_ClearFlags, m_BackgroundColor, m_Depth, m_CullingMask, m_Rect)

Camera::Camera() = default;
Camera::~Camera() {
    // Covers a camera destroyed while still registered, which would leave a dangling pointer in
    // the list. The RenderSystem may already be gone by then, hence the second test.
    if (m_Registered)
        if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterCamera(this);
}

void Camera::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) {
        rs->RegisterCamera(this);
        m_Registered = true;
    }
}
void Camera::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterCamera(this);
    m_Registered = false;
}

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : rs->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (RenderSystem* rs = RenderSystem::Current())
        for (Camera* c : rs->cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep their order in the RenderSystem's list.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    return out;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Rect r = m_Rect;
    float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// The object's scale is left out, so scaling a camera's object does not distort the view. A point
// 5 units ahead ends up at z = -5.
Matrix4x4 Camera::worldToCameraMatrix() const {
    // The world is left-handed with +Z forward; GL's camera space looks along -Z, hence the flip.
    Matrix4x4 world =
        glm::translate(Matrix4x4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
    return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * glm::inverse(world);
}

namespace {
// How much taller the view gets on a screen narrower than the minimum aspect (1: not at all).
float WidenFor(float aspect, float minimumAspect) {
    // A minimum aspect of 1 on a screen of aspect 0.5 gives 2: twice the height.
    return minimumAspect > 0.0f && aspect > 0.0f && aspect < minimumAspect ? minimumAspect / aspect : 1.0f;
}
}  // namespace

// For example, 60 degrees with a widening of 2 gives 2 * atan(tan(30) * 2), about 98 degrees, and
// not 120.
float Camera::viewFieldOfView() const {
    const float fov = std::clamp(m_FieldOfView, 1e-2f, 179.0f);
    const float widen = WidenFor(aspect(), m_MinimumAspect);
    if (widen <= 1.0f) return fov;
    // The same width: tan(half angle) grows with the height.
    const float wide = 2.0f * std::atan(std::tan(fov * 0.5f * Mathf::Deg2Rad) * widen) * Mathf::Rad2Deg;
    return std::min(wide, 179.0f);
}

float Camera::viewOrthographicSize() const {
    return m_OrthographicSize * WidenFor(aspect(), m_MinimumAspect);
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    // Keeps near above zero and far beyond near, as the projection divides by their difference.
    float n = std::max(m_NearClipPlane, 1e-4f), f = std::max(m_FarClipPlane, n + 1e-3f);
    if (m_Orthographic) {
        float h = viewOrthographicSize(), w = h * a;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(viewFieldOfView()), a, n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 v = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * v;
    float w = clip.w;
    // A point in the camera's own plane has w = 0 in perspective; this avoids the division by
    // zero.
    if (std::fabs(w) < 1e-8f) w = 1e-8f;
    Vector3 ndc = Vector3(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 vp = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Matrix4x4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    float ndcX = viewport.x * 2.0f - 1.0f, ndcY = viewport.y * 2.0f - 1.0f;
    Vector4 nearP = inv * Vector4(ndcX, ndcY, -1.0f, 1.0f);
    Vector4 farP = inv * Vector4(ndcX, ndcY, 1.0f, 1.0f);
    Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
    Vector3 fwd = transform()->forward();
    Vector3 cam = transform()->position();
    float da = glm::dot(a - cam, fwd), db = glm::dot(b - cam, fwd);
    if (std::fabs(db - da) < 1e-8f) return a;
    float t = (viewport.z - da) / (db - da);
    return a + (b - a) * t;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0.0f;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0.0f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

// The origin lies at the near clip distance, not at the camera. The two points differ by 1 along
// the view axis, so away from the centre of a perspective view they are further apart, hence the
// normalising.
void Camera::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const {
    Vector3 a = ScreenToWorldPoint({screen.x, screen.y, m_NearClipPlane});
    Vector3 b = ScreenToWorldPoint({screen.x, screen.y, m_NearClipPlane + 1.0f});
    origin = a;
    direction = Vec::Normalized(b - a);
}

}  // namespace eng
