#pragma once
// DemoReport: what the program tells of a self-playing demo run (--demo, the headless ./play): a
// screenshot taken a few seconds into the run, and the play's result in plain words.
//
//   DemoReport report("/tmp/run.png");
//   loop.afterRender = [&](int64_t) { report.AfterRender(); };
//   session->onPlayFinished = [&](const PlaySession::PlayRecord& r) { std::puts(DemoReport::Describe(r, 1/60.f).c_str()); };
#include "src/boot/PlaySession.h"

#include <string>

class DemoReport {
public:
    // Frames of running before the screenshot is taken (the group has grown and the road is busy).
    static constexpr int SHOT_AFTER_RUN_FRAMES = 420;

    explicit DemoReport(std::string screenshotPath) : m_Path(std::move(screenshotPath)) {}

    // Called after each frame is drawn: takes the screenshot once the run has gone long enough (or, for a
    // shorter run, on its last frame on the road).
    void AfterRender();
    // The screenshot has been written.
    bool ShotWritten() const { return m_Written; }
    // Why no screenshot was written (empty when it was, or before the run).
    const std::string& ShotError() const { return m_Error; }
    const std::string& ShotPath() const { return m_Path; }

    // A finished play in words, e.g. "Stage 1 cleared: 42 dragons (evolution step 3) reached the goal
    // after 31.2 s on the road." `frameTime` converts the run's frames to seconds.
    static std::string Describe(const PlaySession::PlayRecord& record, float frameTime);

private:
    void Capture();

    std::string m_Path;
    int m_RunFrames = 0;
    bool m_Attempted = false;
    bool m_Written = false;
    std::string m_Error;
};
