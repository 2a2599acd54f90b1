#pragma once
// GameAnalyticsInitialize: starts the analytics service from the first scene, and again whenever the
// service reports the user's tracking-consent answer.
//
// Its singleton slot is the one of the general component type (SingletonComponent<eng::Component>),
// which no other class uses.
#include "engine/sdk/ITrackingConsentListener.h"
#include "src/common/SingletonComponent.h"

class GameAnalyticsInitialize : public SingletonComponent<eng::Component>,
                                public eng::sdk::ITrackingConsentListener {
    MR_TYPE(GameAnalyticsInitialize, SingletonComponent<eng::Component>)

    // Called by Initialize before its first frame: initialises the analytics service.
    void _Start();

    // Consent answers: each initialises the analytics service.
    void GameAnalyticsATTListenerNotDetermined() override;
    void GameAnalyticsATTListenerRestricted() override;
    void GameAnalyticsATTListenerDenied() override;
    void GameAnalyticsATTListenerAuthorized() override;
};
