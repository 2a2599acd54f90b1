#pragma once
// FacebookSdkInitialize: starts the social-network SDK from the first scene and tells it that the app
// was activated. While the SDK covers the game, the game's time is paused.
#include "engine/core/Component.h"

class FacebookSdkInitialize : public eng::Component {
    MR_TYPE(FacebookSdkInitialize, eng::Component)

    // Called by Initialize on creation: keeps this object alive across scene loads, then activates the
    // app at once when the SDK is initialised already, or initialises it first.
    void _Boot();

private:
    // The SDK's init-complete callback: activate the app, or log that the SDK failed to start.
    void InitCallback();
    // The SDK's hide callback: time scale 1 while the game is shown, 0 while the SDK covers it.
    void OnHideUnity(bool isGameShown);
};
