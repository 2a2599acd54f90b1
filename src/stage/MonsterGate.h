#pragma once
// MonsterGate: turns every monster of the group into a monster type at an evolution step. Choice i of
// the picture list belongs to record i of m_DataList.
#include "engine/core/TypeInfo.h"
#include "src/common/GameDefine.h"
#include "src/stage/SpriteGate.h"

#include <vector>

class MonsterGate : public SpriteGate {
    MR_TYPE(MonsterGate, SpriteGate)

    // What one choice does: the monster type and the evolution step the group takes.
    struct Data {
        MR_RECORD(Data)
        GameDefine::PlayerMonsterType m_MonsterType = GameDefine::PlayerMonsterType::Egg;
        int m_Step = 1;

        GameDefine::PlayerMonsterType MonsterType() const { return m_MonsterType; }
        int Step() const { return m_Step; }
    };

    // What the gate gives the group once it triggers.
    const Data& DataValue() const { return m_DataValue; }

    // Acts through a touching player that accepts the gate, then hides the gate. A choice without a
    // record of its own changes nothing on the group (a warning names the gate).
    void Hit(eng::Transform* hitTarget, eng::Vector3 hitPoint) override;

private:
    std::vector<Data> m_DataList;
    Data m_DataValue;
};
