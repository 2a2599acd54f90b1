/*
 * Hands the monster record of the gate's current choice to the player that touches it, then hides
 * the gate.
 */
#include "src/stage/MonsterGate.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "src/units/Player.h"

MR_DEFINE_RECORD(MonsterGate::Data, m_MonsterType, m_Step)
MR_DEFINE_TYPE(MonsterGate, m_DataList)

void MonsterGate::Hit(eng::Transform* hitTarget, eng::Vector3) {
    Player* player = hitTarget ? hitTarget->gameObject()->GetComponent<Player>() : nullptr;
    if (!player || !player->CheckStageObjectProcessing(this, true)) return;
    if (m_Value < 0 || static_cast<size_t>(m_Value) >= m_DataList.size()) {
        eng::Log::Warning("MonsterGate '{}': choice {} has no monster record ({} records)", gameObject()->name(),
                          m_Value, m_DataList.size());
        return;
    }
    // Stored before the player is called, so DataValue() already holds this choice during
    // OnHitMonsterGate. With 2 records, choice 2 has returned above and the gate stays visible.
    m_DataValue = m_DataList[static_cast<size_t>(m_Value)];
    player->OnHitMonsterGate(this);
    HideElements(true);
}
