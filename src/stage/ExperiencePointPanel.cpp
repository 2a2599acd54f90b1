/*
 * Combines the current status's experience, or 0 without a status, with the panel's operand and
 * stores the result before the player callback, which receives this panel; hiding comes last.
 */
#include "src/stage/ExperiencePointPanel.h"

#include "engine/serialize/Reflect.h"
#include "src/units/Player.h"

MR_DEFINE_TYPE(ExperiencePointPanel)

void ExperiencePointPanel::Hit(eng::Transform* hitTarget, eng::Vector3) {
    Player* player = hitTarget ? hitTarget->gameObject()->GetComponent<Player>() : nullptr;
    if (!player || !player->CheckStageObjectProcessing(this, true)) return;
    const Player::StatusData* status = player->CurrentStatusData();
    const int exp = status ? status->Exp() : 0;
    m_ExpValue = Calculate(m_OperatorType, exp, m_Value);
    player->OnHitExperiencePointPanel(this);
    HideElements(true);
}
