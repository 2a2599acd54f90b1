#pragma once
// eng::Canvas: the root of a user-interface tree. Its object's RectTransform is sized and placed by the
// canvas every frame according to the render mode:
//   - ScreenSpaceOverlay: the rectangle covers the screen; world positions are screen pixels (origin
//     bottom-left), the canvas scale is the CanvasScaler's factor; drawn over everything.
//   - ScreenSpaceCamera: the rectangle covers the view of `worldCamera` at `planeDistance` in front of
//     it (an overlay when no camera is set).
//   - WorldSpace: the rectangle stays where its transform puts it; drawn through `worldCamera` (or the
//     main camera).
// Canvases draw after the 3D scene in the order of their sorting order (camera and world canvases
// first, overlay canvases last); within a canvas, objects draw in hierarchy order, children over their
// parents. A canvas inside another canvas is part of the outer one.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <vector>

namespace eng {

class Camera;
class RectTransform;

class Canvas : public Component {
    MR_TYPE(Canvas, Component)

    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    Canvas();
    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

    RenderMode renderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode) { m_RenderMode = mode; }
    // The camera of ScreenSpaceCamera and WorldSpace canvases (may be empty).
    Camera* worldCamera() const { return m_Camera.get(); }
    void SetWorldCamera(Camera* camera) { m_Camera = camera; }
    float planeDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float d) { m_PlaneDistance = d; }
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    // The mode actually used: a camera canvas without a camera works as an overlay.
    RenderMode effectiveRenderMode() const;
    // The camera that sees this canvas: null for overlays.
    Camera* eventCamera() const;
    // Canvas units per screen pixel inverse: screen pixels per canvas unit (the scaler's factor).
    float scaleFactor() const { return m_ScaleFactor; }
    bool isRootCanvas() const;
    // The outermost canvas this one belongs to (itself when it is a root).
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // Sizes and places the root rectangle for the current screen (called by the UI system each frame).
    void UpdateRootTransform();

    // Order of creation among canvases, for stable sorting.
    uint64_t creationOrder() const { return m_CreationOrder; }
    // What the tree's layout read when it was last laid out (kept by the UI system, see LayoutRebuilder).
    std::vector<uint64_t>& layoutRecord() { return m_LayoutRecord; }

private:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    int m_SortingOrder = 0;

    float m_ScaleFactor = 1.0f;
    uint64_t m_CreationOrder = 0;
    std::vector<uint64_t> m_LayoutRecord;
    bool m_Registered = false;
};

}  // namespace eng
