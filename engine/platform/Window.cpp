#include "engine/platform/Window.h"

#include "engine/platform/SdlWindow.h"

#include <cstdlib>

namespace eng {

std::unique_ptr<Window> Window::Create() { return std::make_unique<SdlWindow>(); }

bool Window::HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace eng
