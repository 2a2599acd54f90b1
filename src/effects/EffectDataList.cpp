/*
 * Turns an effect type into the EffectPlayer of its template by scanning the records in order, so
 * a caller gets a usable component, or false with a null pointer.
 */
#include "src/effects/EffectDataList.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/EffectPlayer.h"

namespace Effect {

MR_DEFINE_RECORD(EffectDataList::EffectData, m_EffectType, m_EffectPrefab)
MR_DEFINE_TYPE(EffectDataList, m_EffectDataList)

EffectPlayer* EffectDataList::EffectData::EffectPrefab() const {
    eng::GameObject* root = m_EffectPrefab ? m_EffectPrefab->root() : nullptr;
    return root ? root->GetComponent<EffectPlayer>() : nullptr;
}

bool EffectDataList::TryGetEffectPrefab(EffectType effectType, EffectPlayer*& effectPrefab) const {
    // Cleared before the search, so a failed lookup cannot leave an old pointer in the caller's
    // variable.
    effectPrefab = nullptr;
    for (const EffectData& data : m_EffectDataList) {
        if (data.m_EffectType != effectType) continue;
        // A match alone does not end the loop: if two records have type 1 and the first has no
        // template, the second one's player is returned.
        if (EffectPlayer* prefab = data.EffectPrefab()) {
            effectPrefab = prefab;
            return true;
        }
    }
    return false;
}

}  // namespace Effect
