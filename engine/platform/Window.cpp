#include "engine/platform/Window.h"

#include "engine/platform/SdlWindow.h"

#include <cstdlib>

namespace eng {

std::unique_ptr<Window> Window::Create() {
    return std::make_unique<SdlWindow>();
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
