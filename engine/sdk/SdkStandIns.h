#pragma once
// The engine module behind the outside-SDK stand-ins (PublisherSdk, AnalyticsService, SocialSdk,
// AttributionSdk): it holds their state for one engine, runs their delayed callbacks on the main thread
// at the start of each frame's update (before Start/Update of components), and owns the event log.
#include "engine/core/Subsystem.h"
#include "engine/sdk/AnalyticsService.h"
#include "engine/sdk/PublisherSdk.h"
#include "engine/sdk/SdkEventLog.h"
#include "engine/sdk/SocialSdk.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace eng::sdk {

class SdkStandIns final : public Subsystem {
public:
    explicit SdkStandIns(Engine& engine);
    ~SdkStandIns() override;

    // The module of the running engine.
    static SdkStandIns& Get();

    // Runs the callbacks that are due.
    void PreUpdate() override;

    // Runs `fn` at the frame `frames` frames after the current one (0: at the next callback pass).
    void Schedule(int frames, std::function<void()> fn);
    // Callbacks waiting to run.
    size_t pendingCount() const { return m_Pending.size(); }

    // Appends one event line for `sdk` to the event log (see SdkEventLog).
    void Record(std::string_view sdk, std::string_view event,
                const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    // The event log, in the persistent data folder as it is at the first use.
    SdkEventLog& eventLog();

    PublisherSdk::State publisher;
    AnalyticsService::State analytics;
    SocialSdk::State social;

private:
    struct Pending {
        int64_t dueFrame;
        std::function<void()> fn;
    };
    Engine& m_Engine;
    std::vector<Pending> m_Pending;  // in scheduling order
    std::unique_ptr<SdkEventLog> m_Log;
};

}  // namespace eng::sdk
