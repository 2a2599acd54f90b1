// minimal declaration; the full class follows
#include "src/effects/EffectManager.h"

#include "engine/serialize/Reflect.h"
#include "src/effects/EffectPlayer.h"

namespace Effect {

MR_DEFINE_TYPE(EffectManager)

EffectPlayer* EffectManager::Play(EffectType, const eng::Vector3&, eng::Transform*) { return nullptr; }

EffectPlayer* EffectManager::Play(EffectType effectType, const EffectPlayPointList& effectPlayPointList,
                                  eng::Transform* parent) {
    eng::Transform* point = nullptr;
    effectPlayPointList.TryGetPoint(effectType, point);
    if (!point) return nullptr;
    return Play(effectType, point->position(), parent);
}

}  // namespace Effect
