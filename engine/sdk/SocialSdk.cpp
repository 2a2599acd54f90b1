/*
 * Turns each SDK call into a change of the per-engine state in SdkStandIns, an event-log line, or
 * both. Init stores the hide callback at once but leaves completion to a scheduled callback, which
 * sets `initialized` before it calls the caller's delegate, so the delegate can already ask
 * IsInitialized.
 */
#include "engine/sdk/SocialSdk.h"

#include "engine/sdk/SdkStandIns.h"

namespace eng::sdk {

namespace {
constexpr const char* SDK = "social";
}

bool SocialSdk::IsInitialized() {
    return SdkStandIns::Get().social.initialized;
}

void SocialSdk::Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity) {
    SdkStandIns& hub = SdkStandIns::Get();
    hub.Record(SDK, "initialize");
    hub.social.onHideUnity = std::move(onHideUnity);
    // `initSucceeds` is read when the callback runs, so SetInitSucceeds still takes effect between
    // Init and completion. The delay is fixed here, when Init is called.
    hub.Schedule(hub.social.initDelayFrames, [done = std::move(onInitComplete)] {
        SdkStandIns& h = SdkStandIns::Get();
        if (h.social.initSucceeds) h.social.initialized = true;
        h.Record(SDK, "init_complete", {{"initialized", h.social.initialized}});
        if (done) done();
    });
}

void SocialSdk::ActivateApp() {
    SdkStandIns& hub = SdkStandIns::Get();
    ++hub.social.activateCount;
    hub.Record(SDK, "activate_app",
               hub.social.initialized ? nlohmann::ordered_json::object()
                                      : nlohmann::ordered_json{{"initialized", false}});
}

void SocialSdk::SetInitDelayFrames(int frames) {
    // Negative delays become 0, the next callback pass.
    SdkStandIns::Get().social.initDelayFrames = frames < 0 ? 0 : frames;
}
void SocialSdk::SetInitSucceeds(bool succeeds) {
    SdkStandIns::Get().social.initSucceeds = succeeds;
}

void SocialSdk::SimulateGameShown(bool isGameShown) {
    SdkStandIns& hub = SdkStandIns::Get();
    hub.Record(SDK, "hide", {{"gameShown", isGameShown}});
    if (auto cb = hub.social.onHideUnity) cb(isGameShown);  // a copy: the callback may replace itself
}

}  // namespace eng::sdk
