#pragma once
// eng::WebMainLoop: hands the frame loop to the browser. Each frame runs from the page's
// requestAnimationFrame callback (FrameLoop::RunOneFrame); the call never returns to its caller, whose
// objects stay alive for the frames to use. When the loop is over (the engine quits), the browser stops
// calling and `onEnd` runs once.
#include <functional>

namespace eng {

class FrameLoop;

class WebMainLoop {
public:
    WebMainLoop() = delete;

    // Runs `loop` from the browser's frames; never returns.
    [[noreturn]] static void Run(FrameLoop& loop, std::function<void()> onEnd);
    // Tells the page that something happened in the game ("title"): Module.onGameEvent(what, frame).
    static void TellPage(const char* what);
};

}  // namespace eng
