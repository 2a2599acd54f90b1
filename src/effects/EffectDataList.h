#pragma once
// EffectDataList: which effect template belongs to which effect type (settings asset
// "Settings/EffectDataList"). Each template's root carries an EffectPlayer.
//
//   {"type": "EffectDataList", "m_EffectDataList": [
//     {"m_EffectType": 0, "m_EffectPrefab": "Prefabs/Effects/MonsterEvolution"},
//     {"m_EffectType": 1, "m_EffectPrefab": "Prefabs/Effects/MonsterIncrease"}]}
#include "engine/resources/Asset.h"
#include "src/effects/EffectType.h"

#include <memory>
#include <vector>

namespace Effect {

class EffectPlayer;

class EffectDataList : public eng::ScriptableObject {
    MR_TYPE(EffectDataList, eng::ScriptableObject)

    // One type and its template.
    struct EffectData {
        MR_RECORD(EffectData)
        // The type the template serves.
        EffectType GetEffectType() const { return m_EffectType; }
        // The EffectPlayer on the template's root; null when the template is unset or has none.
        EffectPlayer* EffectPrefab() const;

        EffectType m_EffectType = EffectType::MonsterEvolution;
        std::shared_ptr<eng::Prefab> m_EffectPrefab;
    };

    // The template of the first record of the type that has one (records of the type without a usable
    // template are skipped). False and null when there is none.
    bool TryGetEffectPrefab(EffectType effectType, EffectPlayer*& effectPrefab) const;

    // The records, in the order they were set.
    std::vector<EffectData> m_EffectDataList;
};

}  // namespace Effect
