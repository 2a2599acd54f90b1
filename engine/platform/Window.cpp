#include "engine/platform/Window.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebWindow.h"
#else
#include "engine/platform/SdlWindow.h"
#endif

#include <cstdlib>

namespace eng {

std::unique_ptr<Window> Window::Create() {
#ifdef __EMSCRIPTEN__
    return std::make_unique<WebWindow>();  // the page's canvas
#else
    return std::make_unique<SdlWindow>();
#endif
}

bool Window::HasDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#else
    return true;  // desktops and phones of other kinds always have their screen
#endif
}

}  // namespace eng
