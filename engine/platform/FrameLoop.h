#pragma once
// eng::FrameLoop: drives the engine's frames on a window (or without one): events, one engine step,
// the after-render hook, presentation and frame pacing. Desktop programs call Run(); a browser or phone
// backend calls RunOneFrame() from the platform's own per-frame callback instead.
//
// Pacing: with a window, vertical sync follows Application::vSyncCount and, while sync is off, frames
// are spaced to Application::targetFrameRate (none when it is -1). Headless loops run as fast as they
// can.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace eng {

class Engine;
class Window;

class FrameLoop {
public:
    // `window` may be null (headless).
    FrameLoop(Engine& engine, Window* window);

    // One frame. False once the loop is over (the window closed, the engine asked to quit, a stop signal
    // came (StopSignals), or maxFrames frames have run).
    bool RunOneFrame();
    // Frames until the loop is over.
    void Run();

    // Called before each engine step, after the window's events are in, with the frame's number (1 for
    // the first). A replay puts its recorded input (and frameTime) in place here; a recorder reads it.
    std::function<void(int64_t frame)> beforeStep;
    // Called right after each engine step, before afterRender (a recorder reads the frame's time here).
    std::function<void(int64_t frame)> afterStep;
    // Called after each frame is drawn and before it is shown, with the frame's number (1 for the
    // first). Screenshots read the frame here.
    std::function<void(int64_t frame)> afterRender;
    // When set, the next step advances by this many seconds (a replay's recorded frame time) instead of
    // the measured or configured time.
    std::optional<float> frameTime;
    // Frames to run; -1 for no limit.
    int64_t maxFrames = -1;
    // Space frames to the target frame rate (windows only).
    bool pacing = true;

    int64_t framesRun() const { return m_Frames; }

private:
    void Pace();

    Engine& m_Engine;
    Window* m_Window;
    int64_t m_Frames = 0;
    int m_VSync = -1;  // the sync state last given to the window
    std::chrono::steady_clock::time_point m_NextFrame{};
};

}  // namespace eng
