#pragma once
// Initialize: the component of the first scene ("Boot"). On creation it starts the social-network SDK;
// before its first frame it keeps the attribution SDK's object alive for the rest of the run, starts
// the analytics service and loads the stage scene "MainStage".
#include "engine/core/Component.h"

class GameAnalyticsInitialize;
class FacebookSdkInitialize;

class Initialize : public eng::Component {
    MR_TYPE(Initialize, eng::Component)

    // The scene loaded once the SDKs have been started.
    static constexpr const char* MAIN_SCENE = "MainStage";

    // Starts the social-network SDK (m_facebookSdkInitialize->_Boot()).
    void Awake() override;
    // Keeps m_AppsFlyerObject alive, starts the analytics service, loads "MainStage".
    void Start() override;

private:
    eng::Ref<GameAnalyticsInitialize> m_gameAnalyticsInitialize;  // editor-set
    eng::Ref<FacebookSdkInitialize> m_facebookSdkInitialize;      // editor-set
    eng::Ref<eng::GameObject> m_AppsFlyerObject;                  // editor-set: carries the attribution SDK
};
