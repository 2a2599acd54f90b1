/*
 * Opens an SDL window with a GL context, and turns SDL events into the engine's pointer and screen
 * state. Open settles the driver, context and density; after that PumpEvents drains the event
 * queue, and Present shows what was drawn. Mouse and touch share one pointer: m_Finger and
 * m_MouseDown record which of them holds it, and the other is ignored until it lets go. Positions
 * leave here in drawable pixels with y growing upwards.
 */
#include "engine/platform/SdlWindow.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

#include <SDL.h>

namespace eng {

// Tears down in reverse order of creation, since the context belongs to the window and the window
// to the video system. Each step has its own check, so an Open that failed halfway is undone just
// as far as it got.
SdlWindow::~SdlWindow() {
    if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window) SDL_DestroyWindow(m_Window);
    if (m_VideoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const WindowConfig& config, std::string& error) {
    m_Offscreen = config.offscreen || !Window::HasDisplay();
    // SDL picks its video driver when the video system starts, so this hint has to come before
    // SDL_InitSubSystem.
    if (m_Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touch and mouse stay apart: the pointer follows the first finger itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Asks an X11 window manager to keep compositing while the window is open; SDL otherwise
    // requests a bypass.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    m_VideoInit = true;
    // SDL reads these attributes while creating the window and the context, so they must all be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDensity) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_Offscreen) flags |= SDL_WINDOW_HIDDEN;
    m_Window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, flags);
    if (!m_Window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context));
    // Presenting does not wait for the display until SetVSync(true) is called.
    SDL_GL_SetSwapInterval(0);
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(m_Window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        // Density of the drawable: the display's, times the pixels per point of a dense window.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_Window, &ww, &wh);
        Vector2Int d = drawableSize();
        // For example, a 96 dpi display with a window 540 points wide and a drawable of 1080
        // pixels gives 96 * 1080 / 540 = 192.
        m_Dpi = ww > 0 ? ddpi * static_cast<float>(d.x) / static_cast<float>(ww) : ddpi;
    }
    // The window may be opened before an engine exists; SyncScreen then has to pass on the size
    // and density later.
    if (Engine::Current()) UpdateScreen();
    return true;
}

std::string SdlWindow::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

Vector2Int SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    if (m_Window) SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return {w, h};
}

void SdlWindow::UpdateScreen() {
    Vector2Int d = drawableSize();
    // An empty drawable leaves the last size in place, so the screen never gets a zero width or
    // height from here.
    if (d.x > 0 && d.y > 0) Screen::SetSize(d.x, d.y);
    Screen::SetDpi(m_Dpi);
}

// Scales by the drawable-to-window ratio, then flips y. With a 540x960 window and a 1080x1920
// drawable, point (10, 20) becomes (20, 1920 - 40) = (20, 1880).
Vector2 SdlWindow::ToPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_Window, &ww, &wh);
    Vector2Int d = drawableSize();
    float sx = ww > 0 ? static_cast<float>(d.x) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(d.y) / static_cast<float>(wh) : 1.0f;
    return {x * sx, static_cast<float>(d.y) - y * sy};
}

bool SdlWindow::PumpEvents() {
    bool open = true;
    Vector2Int d = drawableSize();
    SDL_Event e;
    // The queue is emptied even after a quit event, so a pointer release behind it still reaches
    // the input.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreen();
                else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL made from touches are dropped, as is a press while a
                // finger holds the pointer.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    m_Finger >= 0)
                    break;
                m_MouseDown = true;
                Input::InjectPointerDown(
                    ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), false);
                break;
            case SDL_MOUSEBUTTONUP:
                // A release counts only if its press was taken, which keeps downs and ups paired.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_MouseDown)
                    break;
                m_MouseDown = false;
                Input::InjectPointerUp(
                    ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || m_Finger >= 0) break;
                Input::InjectPointerMove(
                    ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                if (m_Finger >= 0 || m_MouseDown) break;
                m_Finger = static_cast<int64_t>(e.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window from its top-left: (0.5,
                // 0.25) on a 1080x1920 drawable is pixel (540, 1440).
                Input::InjectPointerDown(
                    {e.tfinger.x * static_cast<float>(d.x), (1.0f - e.tfinger.y) * static_cast<float>(d.y)},
                    true);
                break;
            case SDL_FINGERMOTION:
                if (static_cast<int64_t>(e.tfinger.fingerId) != m_Finger) break;
                Input::InjectPointerMove(
                    {e.tfinger.x * static_cast<float>(d.x), (1.0f - e.tfinger.y) * static_cast<float>(d.y)});
                break;
            case SDL_FINGERUP:
                if (static_cast<int64_t>(e.tfinger.fingerId) != m_Finger) break;
                // Frees the pointer for the next finger that touches down; one already resting on
                // the screen does not take over.
                m_Finger = -1;
                Input::InjectPointerUp(
                    {e.tfinger.x * static_cast<float>(d.x), (1.0f - e.tfinger.y) * static_cast<float>(d.y)});
                break;
            default:
                break;
        }
    }
    return open;
}

void SdlWindow::Present() {
    if (m_Window) SDL_GL_SwapWindow(m_Window);
}

void SdlWindow::SetVSync(bool on) {
    if (!m_Context) return;
    if (on) {
        // A refusal is only logged, and the game runs on without waiting for the refresh.
        if (SDL_GL_SetSwapInterval(1) != 0)
            Log::Warning("Vertical sync is not available: {}", SDL_GetError());
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void SdlWindow::ShowError(const std::string& message) {
    // The message box blocks until it is closed, which nobody could do on an offscreen window.
    if (m_Offscreen || !m_Window) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Monster Rush cannot go on", message.c_str(), m_Window);
}

}  // namespace eng
