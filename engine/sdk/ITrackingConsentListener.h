#pragma once
// The analytics service's tracking-consent listener: after a tracking-authorisation request the service
// reports the user's answer through exactly one of these callbacks, on the main thread.
namespace eng::sdk {

class ITrackingConsentListener {
public:
    virtual ~ITrackingConsentListener() = default;
    // The user has not been asked (or the platform has no such question).
    virtual void GameAnalyticsATTListenerNotDetermined() = 0;
    // Tracking is restricted on this device.
    virtual void GameAnalyticsATTListenerRestricted() = 0;
    // The user refused tracking.
    virtual void GameAnalyticsATTListenerDenied() = 0;
    // The user allowed tracking.
    virtual void GameAnalyticsATTListenerAuthorized() = 0;
};

}  // namespace eng::sdk
