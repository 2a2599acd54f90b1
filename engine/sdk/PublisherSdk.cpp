/*
 * Logs publisher calls and simulates an SDK that becomes ready some frames after it is started.
 * Initialize schedules the ready report, which flips the ready flag and calls the waiting
 * listeners; listeners added later are scheduled directly. The state belongs to the running
 * engine's SdkStandIns, whose frame pass runs the callbacks, so none runs inside the call that
 * registered it.
 */
#include "engine/sdk/PublisherSdk.h"

#include "engine/sdk/SdkStandIns.h"

#include <string>

namespace eng::sdk {

namespace {
constexpr const char* SDK = "publisher";

PublisherSdk::State& St() {
    return SdkStandIns::Get().publisher;
}

// The flag is raised before the listeners run, so a listener that adds another one sends it to the
// scheduler and not into the list being handled.
void ReportReady() {
    SdkStandIns& hub = SdkStandIns::Get();
    PublisherSdk::State& st = hub.publisher;
    if (st.ready) return;
    st.ready = true;
    hub.Record(SDK, "ready");
    // Listeners added by a listener wait for the next frame (they are scheduled, see AddReadyListener).
    std::vector<PublisherSdk::ReadyListener> listeners = std::move(st.listeners);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    st.listeners.clear();
    for (auto& l : listeners)
        if (l) l();
}

// Shared path of the three level events. They are logged even before the SDK is ready, marked with
// "ready": false, and the completion action runs in that case too.
void LevelEvent(const char* event, int level, PublisherSdk::CompletionAction onComplete,
                std::string_view levelName) {
    SdkStandIns& hub = SdkStandIns::Get();
    nlohmann::ordered_json fields = {{"level", level}};
    if (!levelName.empty()) fields["levelName"] = std::string(levelName);
    if (!hub.publisher.ready) fields["ready"] = false;  // a real SDK would drop or queue it
    hub.Record(SDK, event, fields);
    if (onComplete) hub.Schedule(1, std::move(onComplete));
}
}  // namespace

void PublisherSdk::AddReadyListener(ReadyListener listener) {
    if (!listener) return;
    SdkStandIns& hub = SdkStandIns::Get();
    if (hub.publisher.ready)
        hub.Schedule(1, std::move(listener));
    else
        hub.publisher.listeners.push_back(std::move(listener));
}

void PublisherSdk::Initialize() {
    SdkStandIns& hub = SdkStandIns::Get();
    State& st = hub.publisher;
    const bool repeat = st.initialized;
    hub.Record(SDK, "initialize",
               repeat ? nlohmann::ordered_json{{"repeat", true}} : nlohmann::ordered_json::object());
    if (repeat) return;
    st.initialized = true;
    // With the default of 3, a start at frame 10 reports ready at frame 13. The sign is tested
    // here because Schedule treats negative delays as 0, which would turn "never" into "at the
    // next pass".
    if (st.readyDelayFrames >= 0) hub.Schedule(st.readyDelayFrames, ReportReady);
}

bool PublisherSdk::IsInitialized() {
    return St().initialized;
}
bool PublisherSdk::IsReady() {
    return St().ready;
}

void PublisherSdk::LevelStarted(int level, CompletionAction onComplete) {
    LevelEvent("level_started", level, std::move(onComplete), {});
}
void PublisherSdk::LevelFailed(int level, CompletionAction onComplete, std::string_view levelName) {
    LevelEvent("level_failed", level, std::move(onComplete), levelName);
}
void PublisherSdk::LevelCompleted(int level, CompletionAction onComplete, std::string_view levelName) {
    LevelEvent("level_completed", level, std::move(onComplete), levelName);
}

void PublisherSdk::SetReadyDelayFrames(int frames) {
    St().readyDelayFrames = frames;
}
int PublisherSdk::ReadyDelayFrames() {
    return St().readyDelayFrames;
}

}  // namespace eng::sdk
