#pragma once
// eng::Camera: a view into the scene. Perspective (or orthographic), looking along its object's +Z, with
// a clear colour and a depth that orders cameras (lower draws first). Screen points are pixels from the
// bottom-left corner with z the distance in world units in front of the camera.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace eng {

class Camera : public Component {
    MR_TYPE(Camera, Component)
    Camera();
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera tagged "MainCamera" (else the first enabled camera), or null.
    static Camera* main();
    // Every enabled camera, in the order they draw.
    static std::vector<Camera*> allCameras();

    float fieldOfView() const { return m_FieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    // The narrowest aspect (width / height) the view keeps its width for: on a narrower screen the view
    // widens its vertical angle (or orthographic size) so that it still spans what it spans at this
    // aspect, and shows more above and below instead of cutting the sides. 0: off (the vertical angle
    // always holds).
    float minimumAspect() const { return m_MinimumAspect; }
    void SetMinimumAspect(float aspect) { m_MinimumAspect = aspect; }
    // What the view really spans vertically on the current screen (the minimum aspect applied): the
    // vertical angle in degrees, and half the height of an orthographic view.
    float viewFieldOfView() const;
    float viewOrthographicSize() const;
    float nearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float d) { m_NearClipPlane = d; }
    float farClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float d) { m_FarClipPlane = d; }
    bool orthographic() const { return m_Orthographic; }
    void SetOrthographic(bool o) { m_Orthographic = o; }
    float orthographicSize() const { return m_OrthographicSize; }  // half the view height in world units
    void SetOrthographicSize(float s) { m_OrthographicSize = s; }
    CameraClearFlags clearFlags() const { return m_ClearFlags; }
    void SetClearFlags(CameraClearFlags f) { m_ClearFlags = f; }
    const Color& backgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const Color& c) { m_BackgroundColor = c; }
    float depth() const { return m_Depth; }
    void SetDepth(float d) { m_Depth = d; }
    // Layers drawn (bit i for layer i).
    int cullingMask() const { return m_CullingMask; }
    void SetCullingMask(int mask) { m_CullingMask = mask; }
    // Viewport in normalised screen coordinates (0..1 from the bottom-left).
    const Rect& rect() const { return m_Rect; }
    void SetRect(const Rect& r) { m_Rect = r; }

    // The viewport in pixels of the current screen.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // World to camera space (GL convention: the camera looks along -Z there).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // World point to pixels from the bottom-left; z = distance in front of the camera (negative behind).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // World point to 0..1 viewport coordinates; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // Pixels (x, y) and distance in front of the camera (z) back to a world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // The ray from the camera through a screen point: origin and unit direction.
    void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const;

    // Below this radius on screen, in pixels, the models this camera sees draw their parts' coarse meshes.
    // The render system sets it after each frame from what the frame drew (see RenderCollector).
    float coarseBelowPixels() const { return m_CoarseBelowPixels; }
    void SetCoarseBelowPixels(float pixels) { m_CoarseBelowPixels = pixels; }
    // Below this radius they draw the coarsest level of their parts' meshes (set in the same way; 0 but
    // in crowds).
    float coarsestBelowPixels() const { return m_CoarsestBelowPixels; }
    void SetCoarsestBelowPixels(float pixels) { m_CoarsestBelowPixels = pixels; }

private:
    float m_FieldOfView = 60.0f;
    float m_MinimumAspect = 0.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    CameraClearFlags m_ClearFlags = CameraClearFlags::SolidColor;
    Color m_BackgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float m_Depth = 0.0f;
    int m_CullingMask = -1;
    Rect m_Rect{0, 0, 1, 1};
    bool m_Registered = false;
    float m_CoarseBelowPixels = 0.0f;
    float m_CoarsestBelowPixels = 0.0f;
};

}  // namespace eng
