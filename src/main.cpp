// monster-rush: the game's program. Opens a portrait window and plays, or runs headless for tests and
// smoke runs (see README for the command line).
#include "engine/core/ContentFailure.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/HugePages.h"
#include "engine/platform/Screen.h"
#include "engine/platform/StopSignals.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/serialize/ContentCheck.h"
#include "src/boot/Autoplay.h"
#include "src/boot/DataFolderLock.h"
#include "src/boot/PlaySession.h"
#include "src/boot/ProgramOptions.h"
#include "src/boot/StagePlaytest.h"
#include "src/boot/StoreExport.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebMainLoop.h"
#endif

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {
// A screenshot of the title screen gives up when the title has not shown after this many frames.
constexpr int64_t TITLE_SCREENSHOT_FRAME_LIMIT = 3600;
// Frames the title screen is shown before its screenshot is taken.
constexpr int64_t TITLE_SCREENSHOT_SETTLE_FRAMES = 20;
// Plays every stage with the good and the idle built-in player and prints one line per stage. A stage the
// good player loses, a boss stage the idle player wins, and a play that does not finish or logs errors are
// content errors.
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
        auto text = [](const StagePlaytest::Outcome& o) -> std::string {
            if (!o.finished) return "unfinished (" + o.failure + ")";
            return std::string(o.record.win ? "win" : "lose") + " with " + std::to_string(o.record.units) + " " +
                   PlaySession::MonsterTypeName(o.record.monsterType) + " step " + std::to_string(o.record.step) +
                   " in " + std::to_string(o.record.frames) + " frames";
        };
        std::string verdict;
        if (!good.finished || !idle.finished) verdict = "a play did not finish";
        else if (good.errors > 0 || idle.errors > 0) verdict = "errors were logged";
        else if (!good.record.win) verdict = "the good player loses";
        else if (good.boss && idle.record.win) verdict = "the idle player wins a boss stage";
        std::FILE* out = verdict.empty() ? stdout : stderr;
        std::fprintf(out, "stage %d%s: autoplay %s; idle %s%s%s\n", stage, good.boss ? " (boss)" : "",
                     text(good).c_str(), text(idle).c_str(), verdict.empty() ? "" : ": content error: ",
                     verdict.c_str());
        if (!verdict.empty()) ++problems;
    }
    std::fprintf(problems ? stderr : stdout, "check-content: %d stage(s) played, %d problem(s)\n", stages, problems);
    return problems == 0;
}

}  // namespace

int main(int argc, char** argv) {
    eng::RelaunchWithHugePages(argv);
    ProgramOptions options;
    if (int status = options.Parse(argc, argv); status >= 0) return status;
    if (int status = StoreExport::FromCommandLine(options); status >= 0) return status;

    eng::EngineConfig config = options.ToEngineConfig();
    if (options.checkContent) {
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
    // A window (with a GL context) unless headless; a screenshot always draws, offscreen without a display.
    bool screenshot = !options.screenshot.empty();
    bool useWindow = !options.headless || screenshot;
    if (useWindow && !screenshot && !eng::Window::HasDisplay()) {
        std::fprintf(stderr, "monster-rush: no display found; running headless\n");
        useWindow = false;
    }
    std::unique_ptr<eng::Window> window;
    if (useWindow) {
        window = eng::Window::Create();
        eng::WindowConfig wc;
        wc.offscreen = options.headless || !eng::Window::HasDisplay();
        std::string error;
        if (!window->Open(wc, error)) {
            std::fprintf(stderr, "monster-rush: %s\n", error.c_str());
            if (screenshot) return 1;
            std::fprintf(stderr, "monster-rush: running headless\n");
            window.reset();
        }
    }
    config.headless = !window;

    int exitCode = 0;
    DataFolderLock folderLock;
    {
        eng::Engine engine(config);
        if (std::string error; !folderLock.Acquire(engine.persistentDataPath, error)) {
            std::fprintf(stderr, "monster-rush: %s\n", error.c_str());
            return 1;
        }
        eng::StopSignals::Install();
        // A fault in the content that stops the game ends the run (with a message in a window).
        eng::ContentFailure::SetHandler([&engine, shown = window.get()](const std::string& message) {
            if (shown) shown->ShowError(message);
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
        PlaySession::Settings session;
        session.stage = options.stage;
        session.plays = options.plays;
        session.summary = options.summary;
        engine.AddSubsystem(std::make_unique<PlaySession>(engine, session));
        if (options.autoplay)
            engine.AddSubsystem(std::make_unique<Autoplay>(
                engine, options.autoplayIdle ? Autoplay::Mode::Idle : Autoplay::Mode::Play));
        if (!engine.Start()) {
            std::fprintf(stderr, "monster-rush: the first scene could not be loaded\n");
            return 1;
        }
        eng::FrameLoop loop(engine, window.get());
        loop.maxFrames = options.frames;
        bool shotWritten = false;
        if (screenshot) {
            int64_t titleFrames = 0;
            loop.afterRender = [&](int64_t frame) {
                // Without a frame number the shot shows the title screen over the built stage, once its
                // opening animation has settled.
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
                shotWritten = eng::Screenshot::Capture(options.screenshot, error);
                if (!shotWritten)
                    std::fprintf(stderr, "monster-rush: screenshot '%s': %s\n", options.screenshot.c_str(), error.c_str());
                engine.Quit(shotWritten ? 0 : 1);
            };
        }
#ifdef __EMSCRIPTEN__
        // In the browser the page runs the frames, one per display refresh; this call never returns. The
        // page hears when the title screen first shows (its load time).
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
        eng::ContentFailure::SetHandler(nullptr);
        exitCode = engine.exitCode();
        if (screenshot && !shotWritten) {
            if (exitCode == 0 && options.screenshotFrame)
                std::fprintf(stderr, "monster-rush: the run ended before frame %lld; no screenshot written\n",
                             static_cast<long long>(*options.screenshotFrame));
            else if (exitCode == 0)
                std::fprintf(stderr, "monster-rush: the run ended before the title screen; no screenshot written\n");
            exitCode = 1;
        }
    }
    if (eng::Log::ErrorCount() > 0) {
        std::fprintf(stderr, "monster-rush: %d error(s) were logged\n", eng::Log::ErrorCount());
        if (exitCode == 0) exitCode = 1;
    }
    return eng::StopSignals::Finish(exitCode);
}
