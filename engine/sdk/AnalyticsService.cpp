/*
 * Answers the analytics calls locally by logging event lines and keeping a little state, both held
 * by the SdkStandIns module of the running engine. Calls that need the module throw when the
 * engine has none. A consent request takes two steps: it is logged at once, then a scheduled
 * callback logs the answer and passes it to the listener.
 */
#include "engine/sdk/AnalyticsService.h"

#include "engine/core/Object.h"
#include "engine/core/Rule.h"
#include "engine/sdk/SdkStandIns.h"

#include <string>

namespace eng::sdk {

namespace {
constexpr const char* SDK = "analytics";
}

void AnalyticsService::Initialize() {
    SdkStandIns& hub = SdkStandIns::Get();
    State& st = hub.analytics;
    ++st.initializeCount;
    // The flag is read here before it is set below, so the first call logs no extra field and the
    // second logs the repeat mark; setting it earlier would mark the first call too.
    hub.Record(SDK, "initialize",
               st.initialized ? nlohmann::ordered_json{{"repeat", true}} : nlohmann::ordered_json::object());
    st.initialized = true;
}

bool AnalyticsService::IsInitialized() {
    return SdkStandIns::Get().analytics.initialized;
}
int AnalyticsService::InitializeCount() {
    return SdkStandIns::Get().analytics.initializeCount;
}

void AnalyticsService::NewErrorEvent(Severity severity, std::string_view message) {
    SdkStandIns::Get().Record(SDK, "error_event",
                              {{"severity", SeverityName(severity)}, {"message", std::string(message)}});
}

void AnalyticsService::RequestTrackingAuthorization(ITrackingConsentListener* listener) {
    SdkStandIns& hub = SdkStandIns::Get();
    hub.Record(SDK, "tracking_request");
    // The callback captures this handle instead of the raw pointer, so it can tell whether the
    // listener still exists. A null listener passes the rule below: request and answer are logged,
    // but nobody is called.
    Ref<ITrackingConsentListener> target(listener);
    MR_RULE(!listener || target, "the tracking consent listener must be a component or another engine "
                                 "object (it would never hear the answer)");
    hub.Schedule(1, [target] {
        SdkStandIns& h = SdkStandIns::Get();
        // Read at delivery, not at the request, so an answer set between the two still counts.
        const TrackingConsent answer = h.analytics.answer;
        h.Record(SDK, "tracking_consent", {{"status", ConsentName(answer)}});
        ITrackingConsentListener* l = target.get();
        if (!l) return;  // the listener went away meanwhile
        switch (answer) {
            case TrackingConsent::NotDetermined:
                l->GameAnalyticsATTListenerNotDetermined();
                break;
            case TrackingConsent::Restricted:
                l->GameAnalyticsATTListenerRestricted();
                break;
            case TrackingConsent::Denied:
                l->GameAnalyticsATTListenerDenied();
                break;
            case TrackingConsent::Authorized:
                l->GameAnalyticsATTListenerAuthorized();
                break;
        }
    });
}

void AnalyticsService::SetTrackingConsentAnswer(TrackingConsent answer) {
    SdkStandIns::Get().analytics.answer = answer;
}

const char* AnalyticsService::SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Debug:
            return "debug";
        case Severity::Info:
            return "info";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            return "error";
        case Severity::Critical:
            return "critical";
        case Severity::Undefined:
            break;
    }
    return "undefined";
}

const char* AnalyticsService::ConsentName(TrackingConsent consent) {
    switch (consent) {
        case TrackingConsent::Restricted:
            return "restricted";
        case TrackingConsent::Denied:
            return "denied";
        case TrackingConsent::Authorized:
            return "authorized";
        case TrackingConsent::NotDetermined:
            // A value outside the enumeration, such as 7, also ends up as "not_determined".
            break;
    }
    return "not_determined";
}

}  // namespace eng::sdk
