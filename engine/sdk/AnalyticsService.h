#pragma once
// Stand-in for the analytics service SDK: initialisation, error events with a severity, and the
// tracking-consent request answered through an ITrackingConsentListener. Every call is appended to the
// SDK event log (events.jsonl).
#include "engine/sdk/ITrackingConsentListener.h"

#include <string_view>

namespace eng::sdk {

class AnalyticsService {
public:
    AnalyticsService() = delete;

    // Severity of an error event, numbered as the service numbers them.
    enum class Severity : int { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };
    // The answer a tracking-consent request gets.
    enum class TrackingConsent : int { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    // Starts the service. Repeated calls are recorded (with "repeat": true) and change nothing else.
    static void Initialize();
    static bool IsInitialized();
    // Number of Initialize calls in the running engine.
    static int InitializeCount();

    // Sends an error event with its severity and message text.
    static void NewErrorEvent(Severity severity, std::string_view message);

    // Asks for tracking consent; the listener hears the answer on the next frame, unless it has been
    // destroyed by then (it must be a component or another engine object).
    static void RequestTrackingAuthorization(ITrackingConsentListener* listener);
    // The answer the stand-in gives (default NotDetermined, as on platforms without the question).
    static void SetTrackingConsentAnswer(TrackingConsent answer);

    // The lower-case name of a severity ("warning"); "undefined" for values outside the enumeration.
    static const char* SeverityName(Severity severity);
    // The lower-case name of a consent answer ("not_determined").
    static const char* ConsentName(TrackingConsent consent);

    // Per-engine state, held by the SdkStandIns module.
    struct State {
        bool initialized = false;
        int initializeCount = 0;
        TrackingConsent answer = TrackingConsent::NotDetermined;
    };
};

}  // namespace eng::sdk
