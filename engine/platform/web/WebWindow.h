#pragma once
// eng::WebWindow: the browser backend of the window: a WebGL 2 context (OpenGL ES 3.0) on the page's
// canvas ("#canvas"), whose drawing buffer follows the canvas's CSS size times the page's
// devicePixelRatio. The page's touch events drive the pointer (the first finger) and its mouse events
// too while no finger is down; the pixel ratio stands in for the density (PageLayout::Dpi) and CSS
// env(safe-area-inset-*) gives the safe area. The browser shows each frame when the frame's callback
// returns, in step with the display, so Present and SetVSync have nothing to do.
#include "engine/platform/Window.h"
#include "engine/platform/web/PageLayout.h"
#include "engine/platform/web/PagePointer.h"

#include <cstdint>

namespace eng {

class WebWindow : public Window {
public:
    WebWindow();
    ~WebWindow() override;

    bool Open(const WindowConfig& config, std::string& error) override;
    bool PumpEvents() override;
    void SyncScreen() override;
    void Present() override {}
    void SetVSync(bool) override {}
    Vector2Int drawableSize() const override { return m_Buffer; }
    float dpi() const override { return m_Layout.Dpi(); }
    bool isOffscreen() const override { return false; }
    std::string driver() const override { return "webgl2"; }

    // The page's touch and mouse events, as the browser reports them (public for the event callbacks).
    PagePointer& pointer() { return m_Pointer; }
    const PageLayout& layout() const { return m_Layout; }
    // The browser dropped the GL context (the GPU process restarted); nothing is drawn from then on.
    void OnContextLost();

private:
    // Reads the canvas's place on the page; resizes the drawing buffer and tells the engine when it
    // changed. `force` tells the engine even when nothing changed.
    void UpdateLayout(bool force);

    PageLayout m_Layout;
    PagePointer m_Pointer{m_Layout};
    Vector2Int m_Buffer{0, 0};
    float m_CssWidth = 0, m_CssHeight = 0, m_Ratio = 0, m_ViewWidth = 0, m_ViewHeight = 0;
    intptr_t m_Context = 0;
    bool m_ContextLost = false;
};

}  // namespace eng
