#include "src/analytics/ExternalIntegrationManager.h"

#include "engine/sdk/PublisherSdk.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(ExternalIntegrationManager)

void ExternalIntegrationManager::Awake() {
    SingletonComponent::Awake();
    // A duplicate has already destroyed itself in the base step; asking again keeps it from starting
    // the SDK a second time (and logs its "dest " line once more).
    if (!CheckInstance()) return;
    s_IsReadyVelmar = false;
    eng::sdk::PublisherSdk::AddReadyListener(&ExternalIntegrationManager::OnOrvaneReadyEvent);
    eng::sdk::PublisherSdk::Initialize();
}

void ExternalIntegrationManager::OnOrvaneReadyEvent() {
    s_IsReadyVelmar = true;
}
