/*
 * Turns an accepted contact into a signed change of the group's head count and has the touching
 * player carry it out.
 */
#include "src/stage/RiseAndFallPanel.h"

#include "engine/serialize/Reflect.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"

#include <cstdint>

MR_DEFINE_TYPE(RiseAndFallPanel)

void RiseAndFallPanel::Hit(eng::Transform* hitTarget, eng::Vector3) {
    Player* player = hitTarget ? hitTarget->gameObject()->GetComponent<Player>() : nullptr;
    if (!player || !player->CheckStageObjectProcessing(this, true)) return;
    const PlayerGroup* group = player->GetPlayerGroup();
    const int count = group ? group->Count() : 0;
    // Calculate gives the new total, not the change: 10 monsters divided by 3 leave 3, so
    // m_CountValue becomes -7. Without a group the count is 0.
    const int target = Calculate(m_OperatorType, count, m_Value);
    const int countNow = group ? group->Count() : 0;
    // Target minus current count, wrapping like the operators themselves.
    m_CountValue = static_cast<int>(static_cast<uint32_t>(target) - static_cast<uint32_t>(countNow));
    player->OnHitRiseAndFallPanel(this);
    HideElements(true);
}
