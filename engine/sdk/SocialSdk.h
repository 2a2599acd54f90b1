#pragma once
// Stand-in for the social-network SDK: is-initialised query, initialisation with a completion callback
// and a hide callback, and the app-activation notice. Initialisation completes later, on the main
// thread (by default on the next frame); it can be set to fail for testing. Every call is appended to
// the SDK event log (events.jsonl).
#include <functional>

namespace eng::sdk {

class SocialSdk {
public:
    SocialSdk() = delete;

    // Called once when an initialisation has finished (successfully or not: ask IsInitialized).
    using InitDelegate = std::function<void()>;
    // Called when the SDK covers the game (false) or gives it back (true).
    using HideUnityDelegate = std::function<void(bool isGameShown)>;

    static constexpr int DEFAULT_INIT_DELAY_FRAMES = 1;

    static bool IsInitialized();
    // Starts initialising; `onInitComplete` runs when done, `onHideUnity` whenever the SDK covers or
    // uncovers the game from then on.
    static void Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity);
    // Tells the SDK that the app was activated.
    static void ActivateApp();

    // Frames from Init to its completion for the running engine (0 or more).
    static void SetInitDelayFrames(int frames);
    // Whether the next initialisations succeed (default true).
    static void SetInitSucceeds(bool succeeds);
    // Makes the SDK cover (false) or uncover (true) the game now, calling the hide callback.
    static void SimulateGameShown(bool isGameShown);

    // Per-engine state, held by the SdkStandIns module.
    struct State {
        bool initialized = false;
        bool initSucceeds = true;
        int initDelayFrames = DEFAULT_INIT_DELAY_FRAMES;
        HideUnityDelegate onHideUnity;
        int activateCount = 0;
    };
};

}  // namespace eng::sdk
