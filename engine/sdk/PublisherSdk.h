#pragma once
// Stand-in for the publisher's advertising-and-analytics SDK. The game adds a ready listener, starts the
// SDK and reports level starts, failures and completions. As the real SDK does, it reports readiness
// later, on the main thread: by default 3 frames after Initialize (see SetReadyDelayFrames), from the
// engine's frame loop. Every call is appended to the SDK event log (events.jsonl).
#include <functional>
#include <string_view>
#include <vector>

namespace eng::sdk {

class PublisherSdk {
public:
    PublisherSdk() = delete;

    // Called once when the SDK is ready.
    using ReadyListener = std::function<void()>;
    // Optional action called once a level event has been handed over.
    using CompletionAction = std::function<void()>;

    // Frames between Initialize and the ready report unless configured otherwise.
    static constexpr int DEFAULT_READY_DELAY_FRAMES = 3;

    // Registers a listener for the ready report. Each listener is called once: at the ready report, or
    // on the next frame when the SDK is ready already.
    static void AddReadyListener(ReadyListener listener);
    // Starts the SDK (no parameters). Repeated calls are recorded and change nothing else.
    static void Initialize();
    // Initialize has been called.
    static bool IsInitialized();
    // The ready report has been made.
    static bool IsReady();

    // Level notifications; the level is the stage number. The completion action, if any, runs on the
    // next frame.
    static void LevelStarted(int level, CompletionAction onComplete = nullptr);
    static void LevelFailed(int level, CompletionAction onComplete = nullptr,
                            std::string_view levelName = {});
    static void LevelCompleted(int level, CompletionAction onComplete = nullptr,
                               std::string_view levelName = {});

    // Frames from Initialize to the ready report for the running engine; negative: never ready (for
    // testing the not-ready path). Takes effect at the next Initialize.
    static void SetReadyDelayFrames(int frames);
    static int ReadyDelayFrames();

    // Per-engine state, held by the SdkStandIns module.
    struct State {
        bool initialized = false;
        bool ready = false;
        int readyDelayFrames = DEFAULT_READY_DELAY_FRAMES;
        std::vector<ReadyListener> listeners;  // waiting for the ready report
    };
};

}  // namespace eng::sdk
