/*
 * Starts the social SDK and handles its callbacks. _Boot either activates the app straight away or
 * gives Init two lambdas that lead to InitCallback and OnHideUnity.
 */
#include "src/analytics/FacebookSdkInitialize.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(FacebookSdkInitialize)

void FacebookSdkInitialize::_Boot() {
    eng::Object::DontDestroyOnLoad(gameObject());
    if (eng::sdk::SocialSdk::IsInitialized()) {
        eng::sdk::SocialSdk::ActivateApp();
        return;
    }
    // The SDK calls back later; the callbacks are skipped if this component is gone by then.
    eng::Ref<FacebookSdkInitialize> self(this);
    eng::sdk::SocialSdk::Init(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool isGameShown) {
            if (self) self->OnHideUnity(isGameShown);
        });
}

void FacebookSdkInitialize::InitCallback() {
    // The callback carries no result, so the SDK's state is asked again to tell success from
    // failure.
    if (eng::sdk::SocialSdk::IsInitialized())
        eng::sdk::SocialSdk::ActivateApp();
    else
        eng::Log::Info("Failed to Initialize the Facebook SDK");
}

void FacebookSdkInitialize::OnHideUnity(bool isGameShown) {
    // Sets the scale outright: a different scale in force before the hide is replaced by 1 on
    // return.
    eng::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}
