/*
 * Runs the SDK start-up through editor-set references and then hands over to the stage scene. A
 * reference that is not set is logged as an error and skipped, so the scene load at the end of
 * Start still takes place.
 */
#include "src/boot/Initialize.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/Reflect.h"
#include "src/analytics/FacebookSdkInitialize.h"
#include "src/analytics/GameAnalyticsInitialize.h"

MR_DEFINE_TYPE(Initialize, m_gameAnalyticsInitialize, m_facebookSdkInitialize, m_AppsFlyerObject)

void Initialize::Awake() {
    if (m_facebookSdkInitialize)
        m_facebookSdkInitialize->_Boot();
    else
        eng::Log::Error(
            "Initialize on '{}': m_facebookSdkInitialize is not set; the social-network SDK is not started",
            gameObject()->name());
}

void Initialize::Start() {
    // The object has to be marked before LoadScene below, or it would go away with the scene it
    // belongs to.
    if (m_AppsFlyerObject)
        eng::Object::DontDestroyOnLoad(m_AppsFlyerObject.get());
    else
        eng::Log::Error("Initialize on '{}': m_AppsFlyerObject is not set", gameObject()->name());
    if (m_gameAnalyticsInitialize)
        m_gameAnalyticsInitialize->_Start();
    else
        eng::Log::Error(
            "Initialize on '{}': m_gameAnalyticsInitialize is not set; the analytics service is not started",
            gameObject()->name());
    eng::SceneManager::LoadScene(MAIN_SCENE);
}
