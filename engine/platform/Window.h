#pragma once
// eng::Window: the platform window with its GL ES 3 context, behind a small interface so that other
// backends (a browser canvas, a phone surface) can stand in for the desktop one (SdlWindow).
//
// The window feeds the running engine: pointer events (mouse, or the first finger on touch screens)
// through Input::InjectPointer*, the drawable size in pixels through Screen::SetSize and the display
// density through Screen::SetDpi (0 when the display reports none).
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace eng {

struct WindowConfig {
    std::string title = "Monster Rush";
    int width = 540;  // in screen points; the drawable may have more pixels on dense displays
    int height = 960;
    bool resizable = true;
    bool highDensity = true;
    // Draw without showing anything: the offscreen video driver (EGL), also used when no display is
    // reachable.
    bool offscreen = false;
};

class Window {
public:
    virtual ~Window() = default;

    // Opens the window and makes its GL context current. False with the reason.
    virtual bool Open(const WindowConfig& config, std::string& error) = 0;
    // Feeds pending events to the running engine. False once the user asked to close the window.
    virtual bool PumpEvents() = 0;
    // Tells the running engine the drawable size and the density (Open does it when an engine runs).
    virtual void SyncScreen() = 0;
    // Shows the frame just drawn.
    virtual void Present() = 0;
    // Waits for the display's refresh on Present (vertical sync) or not.
    virtual void SetVSync(bool on) = 0;
    // Size of the drawable in pixels.
    virtual Vector2Int drawableSize() const = 0;
    // Display density in dots per inch, 0 when unknown.
    virtual float dpi() const = 0;
    // Whether the window draws without a display (offscreen driver).
    virtual bool isOffscreen() const = 0;
    // The video driver in use ("x11", "wayland", "offscreen", ...).
    virtual std::string driver() const = 0;
    // Shows `message` as a plain error message over the window and waits until the player closes it
    // (nothing without a display).
    virtual void ShowError(const std::string& message) { (void)message; }

    // The platform's backend: SDL2 on desktop, the page's canvas in the web build.
    static std::unique_ptr<Window> Create();
    // Whether a display is reachable (an X11 or Wayland session).
    static bool HasDisplay();
};

}  // namespace eng
