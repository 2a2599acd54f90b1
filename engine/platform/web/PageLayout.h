#pragma once
// eng::PageLayout: where the game's canvas sits on a web page, and the arithmetic between the page's CSS
// pixels and the drawing buffer's pixels (origin bottom-left, as the engine's screen and pointer use).
// The browser backend fills it from the page; it has no browser calls itself, so it is tested anywhere.
#include "engine/core/Math.h"

namespace eng {

class PageLayout {
public:
    // Density of a page at a device-pixel ratio of 1: Android's baseline density, which phones' browsers
    // scale by their devicePixelRatio (a ratio of 2.625 is a 420 dpi screen).
    static constexpr float BASE_DPI = 160.0f;

    // Distances from the page's edges that the device keeps clear (CSS env(safe-area-inset-*)), CSS px.
    struct Insets {
        float top = 0, right = 0, bottom = 0, left = 0;
    };

    // The canvas's box on the page (CSS px, from the page's top-left) and the device-pixel ratio.
    void SetCanvas(float left, float top, float width, float height, float devicePixelRatio);
    // The page's size (CSS px), which the insets are measured from.
    void SetViewport(float width, float height);

    // The drawing buffer size for the canvas: its CSS size times the pixel ratio, rounded; at least 1x1.
    Vector2Int BufferSize() const;
    // Screen density for the engine: BASE_DPI times the pixel ratio.
    float Dpi() const;
    // A point in CSS px relative to the canvas's top-left, in buffer pixels from the bottom-left.
    Vector2 CanvasToPixels(float x, float y) const;
    // A point in CSS px relative to the page's top-left (a mouse event's client position), in buffer
    // pixels from the bottom-left of the canvas.
    Vector2 PageToPixels(float x, float y) const;
    // The part of the canvas clear of the insets, in buffer pixels from the bottom-left. A zero-size rect
    // when nothing is inset over the canvas (the whole screen is safe).
    Rect SafeArea(const Insets& insets) const;

    float devicePixelRatio() const { return m_Ratio; }

private:
    float m_Left = 0, m_Top = 0, m_Width = 1, m_Height = 1;
    float m_Ratio = 1;
    float m_ViewWidth = 1, m_ViewHeight = 1;
};

}  // namespace eng
