/*
 * Reads and writes the one Screen::State held by the running engine, so the code that reports the
 * screen and the code that asks about it meet there.
 */
#include "engine/platform/Screen.h"

#include "engine/app/Engine.h"

namespace eng {
namespace {
Screen::State& S() {
    return Engine::Get().screen();
}
}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
float Screen::dpi() {
    return S().dpi;
}
Rect Screen::safeArea() {
    const State& s = S();
    return s.safeAreaSet ? s.safeArea : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}
DeviceOrientation Screen::orientation() {
    return S().orientation;
}
Vector2Int Screen::currentResolution() {
    return {S().width, S().height};
}
void Screen::SetSize(int w, int h) {
    S().width = w;
    S().height = h;
}
void Screen::SetDpi(float dpi) {
    S().dpi = dpi;
}
void Screen::SetSafeArea(const Rect& area) {
    S().safeArea = area;
    // An area without positive width and height clears the flag, and safeArea() then follows the
    // current size, such as 0, 0, 540, 960.
    S().safeAreaSet = area.width > 0 && area.height > 0;
}
void Screen::SetOrientation(DeviceOrientation o) {
    S().orientation = o;
}

}  // namespace eng
