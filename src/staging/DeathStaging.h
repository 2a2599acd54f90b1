#pragma once
// DeathStaging: played when the player group has died. It has nothing to show: it ends on the first
// frame after it was started.
#include "engine/core/Object.h"
#include "src/staging/StagingBase.h"

class StageManager;

class DeathStaging : public StagingBase {
    MR_TYPE(DeathStaging, StagingBase)

    // Nothing to undo.
    void Revert() override;
    // Takes the game manager's stage and starts.
    void StartStaging() override;
    // Ends a running staging.
    void Update() override;

    // The stage taken at the start, or null.
    StageManager* Stage() const { return m_Stage.get(); }

private:
    eng::Ref<StageManager> m_Stage;
};
