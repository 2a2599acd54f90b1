// The browser's frame callback; only the web build has one.
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebMainLoop.h"

#include "engine/app/Engine.h"
#include "engine/platform/FrameLoop.h"

#include <emscripten.h>

namespace eng {

namespace {
struct Running {
    FrameLoop* loop = nullptr;
    std::function<void()> onEnd;
};
Running g_Running;

// Tells the page that the game has ended, with the program's exit status.
// clang-format off
EM_JS(void, mr_notify_exit, (int code), {
    if (Module['onGameExit']) Module['onGameExit'](code);
});
// clang-format on

// clang-format off
EM_JS(void, mr_tell_page, (const char* what, double frame), {
    if (Module['onGameEvent']) Module['onGameEvent'](UTF8ToString(what), frame);
});
// clang-format on

void Frame() {
    if (g_Running.loop->RunOneFrame()) return;
    emscripten_cancel_main_loop();
    if (g_Running.onEnd) g_Running.onEnd();
    Engine* engine = Engine::Current();
    mr_notify_exit(engine ? engine->exitCode() : 0);
}
}  // namespace

void WebMainLoop::TellPage(const char* what) {
    mr_tell_page(what, g_Running.loop ? static_cast<double>(g_Running.loop->framesRun()) : 0.0);
}

void WebMainLoop::Run(FrameLoop& loop, std::function<void()> onEnd) {
    loop.pacing = false;  // the browser paces frames to the display
    g_Running.loop = &loop;
    g_Running.onEnd = std::move(onEnd);
    // 0 frames per second: requestAnimationFrame. The simulated infinite loop leaves the caller's stack
    // as it is, so the engine and the window that the caller made live on.
    emscripten_set_main_loop(Frame, 0, 1);
    __builtin_unreachable();
}

}  // namespace eng
#endif  // __EMSCRIPTEN__
