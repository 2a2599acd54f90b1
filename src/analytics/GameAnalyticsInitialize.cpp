/*
 * Routes the start step and the four consent answers to the same Initialize call, so the service
 * is initialised whatever the user answers, and the answer itself isn't passed along in the call.
 */
#include "src/analytics/GameAnalyticsInitialize.h"

#include "engine/sdk/AnalyticsService.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(GameAnalyticsInitialize)

void GameAnalyticsInitialize::_Start() {
    eng::sdk::AnalyticsService::Initialize();
}

void GameAnalyticsInitialize::GameAnalyticsATTListenerNotDetermined() {
    eng::sdk::AnalyticsService::Initialize();
}
void GameAnalyticsInitialize::GameAnalyticsATTListenerRestricted() {
    eng::sdk::AnalyticsService::Initialize();
}
void GameAnalyticsInitialize::GameAnalyticsATTListenerDenied() {
    eng::sdk::AnalyticsService::Initialize();
}
void GameAnalyticsInitialize::GameAnalyticsATTListenerAuthorized() {
    eng::sdk::AnalyticsService::Initialize();
}
