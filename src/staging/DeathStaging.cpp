/*
 * Raises the running flag at the start and drops it on the next Update, so a caller can poll it
 * like any longer staging.
 */
#include "src/staging/DeathStaging.h"

#include "engine/serialize/Reflect.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"

MR_DEFINE_TYPE(DeathStaging)

void DeathStaging::Revert() {}

void DeathStaging::StartStaging() {
    GameManager* gameManager = GameManager::Instance();
    m_Stage = gameManager ? gameManager->Stage() : nullptr;
    SetInStaging(true);
}

void DeathStaging::Update() {
    if (InStaging()) SetInStaging(false);
}
