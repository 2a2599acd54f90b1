/*
 * Turns an accepted player contact into an attribute, stored before the player callback receives
 * this panel; choice 0 becomes enum value 1. Hiding comes last.
 */
#include "src/stage/AttributePanel.h"

#include "engine/serialize/Reflect.h"
#include "src/units/Player.h"

MR_DEFINE_TYPE(AttributePanel)

void AttributePanel::Hit(eng::Transform* hitTarget, eng::Vector3) {
    Player* player = hitTarget ? hitTarget->gameObject()->GetComponent<Player>() : nullptr;
    if (!player || !player->CheckStageObjectProcessing(this, true)) return;
    AttributeValue = static_cast<GameDefine::MonsterAttribute>(m_Value + 1);
    player->OnHitAttributePanel(this);
    HideElements(true);
}
