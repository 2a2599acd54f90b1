#pragma once
// eng::SdlWindow: the desktop window (SDL2) with an OpenGL ES 3.0 context (EGL where available). Without
// a display, or when asked, it uses SDL's offscreen video driver: a real GL context drawing into an
// invisible surface (Mesa llvmpipe), for screenshots and render tests.
#include "engine/platform/Window.h"

#include <cstdint>

struct SDL_Window;

namespace eng {

class SdlWindow : public Window {
public:
    SdlWindow() = default;
    ~SdlWindow() override;

    bool Open(const WindowConfig& config, std::string& error) override;
    bool PumpEvents() override;
    void SyncScreen() override { UpdateScreen(); }
    void Present() override;
    void SetVSync(bool on) override;
    Vector2Int drawableSize() const override;
    float dpi() const override { return m_Dpi; }
    bool isOffscreen() const override { return m_Offscreen; }
    void ShowError(const std::string& message) override;
    std::string driver() const override;

private:
    // Window points to pixels from the bottom-left of the drawable.
    Vector2 ToPixels(float x, float y) const;
    void UpdateScreen();

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_VideoInit = false;
    bool m_Offscreen = false;
    float m_Dpi = 0;
    int64_t m_Finger = -1;  // the finger that drives the pointer, -1 for none
    bool m_MouseDown = false;
};

}  // namespace eng
