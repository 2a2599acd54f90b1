#pragma once
// ExternalIntegrationManager: starts the publisher SDK when it is created and tells the game when that
// SDK is ready. The game manager waits for IsReadyVelmar before the first play; the level events go
// through Analytics::EventSender once it is set.
#include "src/common/SingletonComponent.h"

class ExternalIntegrationManager : public SingletonComponent<ExternalIntegrationManager> {
    MR_TYPE(ExternalIntegrationManager, SingletonComponent<ExternalIntegrationManager>)

    // Registers (a duplicate destroys itself and starts nothing), then adds the ready listener and
    // starts the publisher SDK.
    void Awake() override;

    // The publisher SDK has reported ready. Stays true for the rest of the run once set; a newly
    // created (registered) manager starts it again from false.
    static bool IsReadyVelmar() { return s_IsReadyVelmar; }

private:
    // The publisher SDK's ready listener. Static, so that a report arriving after this manager's object
    // went away is still harmless and still counts.
    static void OnOrvaneReadyEvent();

    static inline bool s_IsReadyVelmar = false;
};
