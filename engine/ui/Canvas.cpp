/*
 * Sizes and places the rectangle of a root canvas, and registers canvases with the UI system while
 * they are enabled. UpdateRootTransform turns the screen size into a scale factor and a size in
 * canvas units, then places the rectangle by the effective render mode. A canvas below another
 * enabled canvas returns early there and keeps its own rectangle. eventCamera goes through
 * rootCanvas, so a nested canvas answers with the mode and camera of its outermost one.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace eng {

MR_DEFINE_TYPE(Canvas, m_RenderMode, m_Camera, m_PlaneDistance, m_SortingOrder)

namespace {
uint64_t s_NextCanvasOrder = 0;
}

Canvas::Canvas() : m_CreationOrder(++s_NextCanvasOrder) {}

Canvas::~Canvas() {
    // OnDisable clears the flag, so a canvas that was already disabled is not unregistered a
    // second time.
    if (m_Registered)
        if (UISystem* ui = UISystem::Current()) ui->UnregisterCanvas(this);
}

void Canvas::OnEnable() {
    if (!rectTransform()) Log::Error("Canvas on '{}' needs a RectTransform", gameObject()->name());
    if (UISystem* ui = UISystem::Current()) {
        ui->RegisterCanvas(this);
        m_Registered = true;
    }
    UpdateRootTransform();
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Current()) ui->UnregisterCanvas(this);
    m_Registered = false;
}

RectTransform* Canvas::rectTransform() const {
    return CachedCast<RectTransform>(transform());
}

Canvas::RenderMode Canvas::effectiveRenderMode() const {
    if (m_RenderMode == RenderMode::ScreenSpaceCamera && !m_Camera) return RenderMode::ScreenSpaceOverlay;
    return m_RenderMode;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->effectiveRenderMode()) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->m_Camera.get();
        case RenderMode::WorldSpace:
        default:
            return root->m_Camera ? root->m_Camera.get() : Camera::main();
    }
}

bool Canvas::isRootCanvas() const {
    // Disabled canvases above do not count: a canvas below one of them is still a root.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // The walk does not stop at the first match but overwrites the result, so the outermost
    // enabled canvas wins.
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return const_cast<Canvas*>(root);
}

void Canvas::UpdateRootTransform() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    RenderMode mode = effectiveRenderMode();
    if (mode == RenderMode::WorldSpace) {
        m_ScaleFactor = 1.0f;
        return;
    }
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    float scale = 1.0f;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scale = scaler->ComputeScaleFactor(screen);
    // Written as a negation so that NaN is caught along with zero and negative factors before the
    // division below.
    if (!(scale > 0)) scale = 1.0f;
    m_ScaleFactor = scale;
    Vector2 size = screen / scale;
    if (rt->anchorMin() != Vector2(0.0f) || rt->anchorMax() != Vector2(0.0f)) rt->SetAnchors(Vector2(0.0f), Vector2(0.0f));
    if (rt->pivot() != Vector2(0.5f)) rt->SetPivot(Vector2(0.5f));
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    if (mode == RenderMode::ScreenSpaceOverlay) {
        // The pivot is the centre, so it goes to mid-screen. A 1440×2560 screen at scale 2 gives a
        // size of 720×1280 at (720, 1280), which covers the screen once scaled.
        Vector3 pos(screen * 0.5f, 0.0f);
        if (rt->position() != pos) rt->SetPosition(pos);
        if (rt->rotation() != Quat::Identity()) rt->SetRotation(Quat::Identity());
        if (rt->localScale() != Vector3(scale, scale, scale)) rt->SetLocalScale(Vector3(scale, scale, scale));
        return;
    }
    // In front of the camera, filling its view at the plane distance.
    Camera* cam = m_Camera.get();
    // The camera is set here, because effectiveRenderMode reports an overlay without one.
    Transform* ct = cam->transform();
    float d = m_PlaneDistance;
    float viewHeight = cam->orthographic() ? cam->viewOrthographicSize() * 2.0f
                                           : 2.0f * d * std::tan(cam->viewFieldOfView() * 0.5f * Mathf::Deg2Rad);
    Rect pr = cam->pixelRect();
    float pixels = pr.height > 0 ? pr.height : screen.y;
    float unitsPerPixel = viewHeight / pixels;
    Vector3 center = ct->position() + ct->forward() * d;
    // Only what moved is written: each write re-places the whole tree below.
    if (rt->position() != center) rt->SetPosition(center);
    const Quaternion facing = ct->rotation();
    if (rt->rotation() != facing) rt->SetRotation(facing);
    // The size was divided by scale, so multiplying here cancels it: the world height is
    // viewHeight when the camera's pixel height equals the screen's.
    float s = unitsPerPixel * scale;
    if (rt->localScale() != Vector3(s, s, s)) rt->SetLocalScale(Vector3(s, s, s));
}

}  // namespace eng
