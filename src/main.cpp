// monster-rush: the game's program. Opens a portrait window and plays, or runs headless for tests and
// smoke runs (see README for the command line).
#include "engine/app/Engine.h"
#include "engine/core/ContentFailure.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/GlDriverPin.h"
#include "engine/platform/HugePages.h"
#include "engine/platform/Screen.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/serialize/ContentCheck.h"
#include "src/boot/Autoplay.h"
#include "src/boot/DataFolderLock.h"
#include "src/boot/DemoReport.h"
#include "src/boot/PlaySession.h"
#include "src/boot/ProgramOptions.h"
#include "src/boot/Replay.h"
#include "src/boot/ReplayPlayer.h"
#include "src/boot/ReplayRecorder.h"
#include "src/boot/ScratchFolder.h"
#include "src/boot/StagePlaytest.h"
#include "src/boot/StoreExport.h"
#include "src/debug/DebugAccess.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebMainLoop.h"
#endif

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {
// A screenshot of the title screen gives up when the title has not shown after this many frames.
constexpr int64_t TITLE_SCREENSHOT_FRAME_LIMIT = 3600;
// Frames the title screen is shown before its screenshot is taken.
constexpr int64_t TITLE_SCREENSHOT_SETTLE_FRAMES = 20;
#ifdef __EMSCRIPTEN__
// In the browser every run is recorded here; after each finished play the page offers it for download.
constexpr const char* WEB_RECORD_FILE = "/tmp/monster-rush-replay.json";
#endif

// Plays every stage with the good and the idle built-in player and prints one line per stage; the content
// errors are StagePlaytest::Verdict's.
bool PlaytestEveryStage(const eng::EngineConfig& config) {
    const int stages = StagePlaytest::StageCount(config);
    if (stages < 1) {
        std::fprintf(stderr, "check-content: the stage table names no stage to play\n");
        return false;
    }
    int problems = 0;
    for (int stage = 1; stage <= stages; ++stage) {
        const StagePlaytest::Outcome good = StagePlaytest::Play(config, stage, Autoplay::Mode::Play);
        const StagePlaytest::Outcome idle = StagePlaytest::Play(config, stage, Autoplay::Mode::Idle);
        const std::string verdict = StagePlaytest::Verdict(good, idle);
        std::FILE* out = verdict.empty() ? stdout : stderr;
        std::fprintf(out, "stage %d%s: autoplay %s; idle %s%s%s\n", stage, good.boss ? " (boss)" : "",
                     StagePlaytest::Describe(good).c_str(), StagePlaytest::Describe(idle).c_str(),
                     verdict.empty() ? "" : ": content error: ", verdict.c_str());
        if (!verdict.empty()) ++problems;
    }
    std::fprintf(problems ? stderr : stdout, "check-content: %d stage(s) played, %d problem(s)\n", stages, problems);
    return problems == 0;
}

// --check-content: checks every content file, then plays every stage. The exit status.
int CheckContent(eng::EngineConfig config) {
    config.headless = true;
    config.firstScene = "";
    eng::ContentReport report;
    {
        eng::Engine engine(config);
        report = eng::ContentCheck::Run();
    }
    for (const std::string& p : report.problems) std::fprintf(stderr, "%s\n", p.c_str());
    std::fprintf(report.ok() ? stdout : stderr, "check-content: %d file(s) checked, %zu problem(s)\n",
                 report.filesChecked, report.problems.size());
    if (!report.ok()) return 1;
    return PlaytestEveryStage(config) ? 0 : 1;
}

// The window the play draws in: a real one, an offscreen one for screenshots without a display, or none
// (headless). False when a screenshot was asked for and nothing can draw it.
bool OpenWindow(const ProgramOptions& options, std::unique_ptr<eng::Window>& window) {
    const bool screenshot = !options.screenshot.empty();
    bool useWindow = !options.headless || screenshot || !options.demo.empty();
    if (useWindow && !screenshot && options.demo.empty() && !eng::Window::HasDisplay()) {
        std::fprintf(stderr, "monster-rush: no display found; running headless\n");
        useWindow = false;
    }
    if (!useWindow) return true;
    window = eng::Window::Create();
    eng::WindowConfig wc;
    wc.offscreen = options.headless || !options.demo.empty() || !eng::Window::HasDisplay();
    std::string error;
    if (window->Open(wc, error)) return true;
    std::fprintf(stderr, "monster-rush: %s\n", error.c_str());
    window.reset();
    if (screenshot) return false;
    std::fprintf(stderr, "monster-rush: running headless\n");
    return true;
}

// The after-render hook of --screenshot: writes the asked frame (or the settled title screen) and quits.
// `written` tells afterwards whether the file was written.
std::function<void(int64_t)> ScreenshotHook(const ProgramOptions& options, eng::Engine& engine, bool& written) {
    return [&options, &engine, &written, titleFrames = int64_t{0}](int64_t frame) mutable {
        // Without a frame number the shot shows the title screen over the built stage, once its opening
        // animation has settled.
        titleFrames = PlaySession::IsTitleShowing() ? titleFrames + 1 : 0;
        if (options.screenshotFrame ? frame != *options.screenshotFrame
                                    : titleFrames < TITLE_SCREENSHOT_SETTLE_FRAMES) {
            if (!options.screenshotFrame && frame >= TITLE_SCREENSHOT_FRAME_LIMIT) {
                std::fprintf(stderr, "monster-rush: the title screen did not show within %lld frames\n",
                             static_cast<long long>(TITLE_SCREENSHOT_FRAME_LIMIT));
                engine.Quit(1);
            }
            return;
        }
        std::string error;
        written = eng::Screenshot::Capture(options.screenshot, error);
        if (!written)
            std::fprintf(stderr, "monster-rush: screenshot '%s': %s\n", options.screenshot.c_str(), error.c_str());
        engine.Quit(written ? 0 : 1);
    };
}

// Adds the program's own modules: the play session (stage choice, play count, summaries) and the
// built-in player.
void AddPlayModules(eng::Engine& engine, const ProgramOptions& options) {
    PlaySession::Settings session;
    session.stage = options.stage;
    session.plays = options.plays;
    session.summary = options.summary;
    engine.AddSubsystem(std::make_unique<PlaySession>(engine, session));
    if (options.autoplay)
        engine.AddSubsystem(std::make_unique<Autoplay>(
            engine, options.autoplayIdle ? Autoplay::Mode::Idle : Autoplay::Mode::Play));
}

// Runs the frames until the game quits (in the browser the page runs them and this never returns).
void RunFrames(eng::FrameLoop& loop) {
#ifdef __EMSCRIPTEN__
    // One frame per display refresh. The page hears when the title screen first shows (its load time).
    loop.afterRender = [](int64_t) {
        static bool titleShown = false;
        if (titleShown || !PlaySession::IsTitleShowing()) return;
        titleShown = true;
        eng::WebMainLoop::TellPage("title");
    };
    eng::WebMainLoop::Run(loop, {});
#else
    loop.Run();
#endif
}

// What a run plays back (--replay) or records (--record; always in the browser), and where a replay or a
// demo keeps its data folder instead of the player's.
struct RunPlan {
    ProgramOptions options;              // the command line as this run applies it
    std::optional<Replay> replay;        // the replay played back
    std::string recordPath;              // where the run is recorded (empty: not recorded)
    std::unique_ptr<ScratchFolder> scratchData;
};

// Settles what the run plays: a replay's seed, save and stage, a recorded run's seed, a demo's
// self-playing stage. False (with the message printed) when the replay cannot be read.
bool PlanRun(const ProgramOptions& options, eng::EngineConfig& config, RunPlan& plan) {
    plan.options = options;
    ProgramOptions& run = plan.options;
    if (!run.replay.empty() || !run.demo.empty()) {
        plan.scratchData = std::make_unique<ScratchFolder>("monster-rush-run");
        if (plan.scratchData->path().empty()) {
            std::fprintf(stderr, "monster-rush: no temporary folder for the run's data\n");
            return false;
        }
    }
    if (!run.replay.empty()) {
        std::string error;
        plan.replay.emplace();
        if (!Replay::Read(run.replay, *plan.replay, error) ||
            !ReplayPlayer(*plan.replay).Configure(config, plan.scratchData->path(), error)) {
            std::fprintf(stderr, "monster-rush: --replay: %s\n", error.c_str());
            return false;
        }
        // The recorded input plays; the session only tells what happened.
        run.stage = plan.replay->stage;
        run.autoplay = false;
        run.summary = true;
        run.plays = -1;
        return true;
    }
    if (!run.demo.empty()) {
        run.autoplay = true;
        run.autoplayIdle = false;
        if (run.plays < 0) run.plays = 1;
        if (config.fixedFrameTime <= 0) config.fixedFrameTime = 1.0f / 60.0f;
        if (run.dataDir.empty()) config.dataDir = plan.scratchData->path();
    }
    plan.recordPath = run.record;
#ifdef __EMSCRIPTEN__
    if (plan.recordPath.empty()) plan.recordPath = WEB_RECORD_FILE;
#endif
    if (!plan.recordPath.empty() && !config.seed) config.seed = std::random_device{}() * 0x100000001ull;
    return true;
}

// Writes the recorded run; in the browser the page then offers it for download.
void WriteRecord(const ReplayRecorder& recorder, const std::string& path) {
    std::string error;
    if (!recorder.replay().Write(path, error)) {
        std::fprintf(stderr, "monster-rush: --record: %s\n", error.c_str());
        return;
    }
#ifdef __EMSCRIPTEN__
    eng::WebMainLoop::TellPage("record");
#endif
}

// Plays: the game in `window` (null: headless) until it quits, the frame limit, the screenshot or the
// end of the replay. The exit status.
int Play(const ProgramOptions& commandLine, eng::EngineConfig config, eng::Window* window) {
    RunPlan plan;
    if (!PlanRun(commandLine, config, plan)) return 1;
    const ProgramOptions& options = plan.options;
    config.headless = !window;
    // The lock outlives the engine, which may still write the save as it shuts down.
    DataFolderLock folderLock;
    eng::Engine engine(config);
    if (std::string error; !folderLock.Acquire(engine.persistentDataPath, error)) {
        std::fprintf(stderr, "monster-rush: %s\n", error.c_str());
        return 1;
    }
    eng::StopSignals::Install();
    // A fault in the content that stops the game ends the run (with a message in a window).
    eng::ContentFailure::SetHandler([&engine, window](const std::string& message) {
        if (window) window->ShowError(message);
        engine.Quit(1);
    });
    if (window) {
        window->SyncScreen();
        std::string error;
        if (!engine.GetSubsystem<eng::RenderSystem>()->UseGlDevice(error)) {
            std::fprintf(stderr, "monster-rush: cannot draw: %s\n", error.c_str());
            return 1;
        }
    }
    if (options.safeArea) eng::Screen::SetSafeArea(*options.safeArea);
    AddPlayModules(engine, options);
    std::optional<ReplayRecorder> recorder;
    if (!plan.recordPath.empty())
        recorder.emplace(engine, *config.seed, config.firstScene, options.stage);
    if (!engine.Start()) {
        std::fprintf(stderr, "monster-rush: the first scene could not be loaded\n");
        return 1;
    }
    eng::FrameLoop loop(engine, window);
    loop.maxFrames = options.frames;
    std::optional<ReplayPlayer> player;
    if (plan.replay) player.emplace(*plan.replay).Attach(engine, loop);
    // A recorded run is written after every finished play (from the frame's end, so that the file holds
    // the frame that finished it), and once more at the end.
    bool playFinished = false;
    std::optional<DemoReport> demo;
    if (!options.demo.empty()) demo.emplace(options.demo);
    engine.GetSubsystem<PlaySession>()->onPlayFinished = [&](const PlaySession::PlayRecord& record) {
        playFinished = true;
        if (demo) std::printf("%s\n", DemoReport::Describe(record, config.fixedFrameTime).c_str());
    };
    if (recorder) {
        recorder->Attach(loop);
        loop.afterStep = [&](int64_t) {
            recorder->AfterStep();
            if (playFinished) WriteRecord(*recorder, plan.recordPath);
            playFinished = false;
        };
    }
    const bool screenshot = !options.screenshot.empty();
    bool shotWritten = false;
    if (screenshot) loop.afterRender = ScreenshotHook(options, engine, shotWritten);
    if (demo && window) loop.afterRender = [&](int64_t) { demo->AfterRender(); };
    RunFrames(loop);
    eng::ContentFailure::SetHandler(nullptr);
    if (recorder) WriteRecord(*recorder, plan.recordPath);
    int exitCode = engine.exitCode();
    if (screenshot && !shotWritten) {
        if (exitCode == 0 && options.screenshotFrame)
            std::fprintf(stderr, "monster-rush: the run ended before frame %lld; no screenshot written\n",
                         static_cast<long long>(*options.screenshotFrame));
        else if (exitCode == 0)
            std::fprintf(stderr, "monster-rush: the run ended before the title screen; no screenshot written\n");
        exitCode = 1;
    }
    if (demo) {
        if (demo->ShotWritten())
            std::printf("A screenshot of the run: %s\n", demo->ShotPath().c_str());
        else
            std::printf("No screenshot of the run could be made (%s).\n",
                        window ? demo->ShotError().c_str() : "nothing to draw with");
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    eng::RelaunchWithHugePages(argv);
    eng::GlDriverPin::KeepLoaded();
    ProgramOptions options;
    if (int status = options.Parse(argc, argv); status >= 0) return status;
    if (int status = StoreExport::FromCommandLine(options); status >= 0) return status;

    eng::EngineConfig config = options.ToEngineConfig();
    Debugs::DebugAccess::SetEnabled(Debugs::DebugAccess::Decide(options.debug, Debugs::DebugAccess::IsDebugBuild()));
    if (options.checkContent) return CheckContent(config);

    std::unique_ptr<eng::Window> window;
    if (!OpenWindow(options, window)) return 1;
    int exitCode = Play(options, config, window.get());
    if (eng::Log::ErrorCount() > 0) {
        std::fprintf(stderr, "monster-rush: %d error(s) were logged\n", eng::Log::ErrorCount());
        if (exitCode == 0) exitCode = 1;
    }
    return eng::StopSignals::Finish(exitCode);
}
