/*
 * Takes the engine through one step per call, between the window's events and its presentation,
 * and decides when to stop. Run repeats RunOneFrame until it returns false. Pace holds windowed
 * frames to a deadline carried over from frame to frame.
 */
#include "engine/platform/FrameLoop.h"

#include "engine/app/Engine.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/Window.h"

#include <thread>

namespace eng {

FrameLoop::FrameLoop(Engine& engine, Window* window) : m_Engine(engine), m_Window(window) {}

bool FrameLoop::RunOneFrame() {
    if (m_Engine.quitRequested() || StopSignals::Received() || (maxFrames >= 0 && m_Frames >= maxFrames))
        return false;
    if (m_Window) {
        if (!m_Window->PumpEvents()) return false;
        int vsync = m_Engine.vSyncCount > 0 ? 1 : 0;
        if (vsync != m_VSync) {
            m_Window->SetVSync(vsync != 0);
            m_VSync = vsync;
        }
    }
    const int64_t frame = m_Frames + 1;
    if (beforeStep) beforeStep(frame);
    m_Engine.Step(frameTime);
    ++m_Frames;
    if (afterStep) afterStep(m_Frames);
    if (afterRender) afterRender(m_Frames);
    if (m_Window) {
        m_Window->Present();
        if (pacing) Pace();
    }
    // Asked again after the step, so the last frame itself returns false: with maxFrames at 3, the
    // third call does.
    return !m_Engine.quitRequested() && !StopSignals::Received() && (maxFrames < 0 || m_Frames < maxFrames);
}

void FrameLoop::Run() {
    while (RunOneFrame()) {
    }
}

void FrameLoop::Pace() {
    using clock = std::chrono::steady_clock;
    int fps = m_Engine.targetFrameRate;
    if (fps <= 0 || m_Engine.vSyncCount > 0) {
        m_NextFrame = {};
        return;
    }
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto now = clock::now();
    // Small delays keep the old deadline and are caught up: at 50 fps (20 ms), a frame 30 ms past
    // it doesn't wait. Beyond 80 ms the schedule restarts, avoiding a burst of unpaced frames.
    if (m_NextFrame == clock::time_point{} || now - m_NextFrame > period * 4) m_NextFrame = now;  // (re)start
    m_NextFrame += period;
    // Sleep most of the wait, then spin the last stretch for an even cadence.
    auto spinFrom = m_NextFrame - std::chrono::milliseconds(2);
    if (now < spinFrom) std::this_thread::sleep_for(spinFrom - now);
    while (clock::now() < m_NextFrame)
        std::this_thread::yield();
}

}  // namespace eng
