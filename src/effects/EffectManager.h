#pragma once
// minimal declaration; the full class follows
// EffectManager: plays the game's one-shot particle effects from pools, one per effect type. Play
// returns null when a type has no template; callers tolerate that.
#include "engine/core/Math.h"
#include "src/boot/SingletonComponent.h"
#include "src/effects/EffectPlayPointList.h"
#include "src/effects/EffectType.h"

namespace Effect {

class EffectPlayer;

class EffectManager : public SingletonComponent<EffectManager> {
    MR_TYPE(EffectManager, SingletonComponent<EffectManager>)

    // Plays an effect of the type at a world position under parent (null: under the manager).
    EffectPlayer* Play(EffectType effectType, const eng::Vector3& pos, eng::Transform* parent);
    // The same at the list's point for the type; null when the list has no point for it.
    EffectPlayer* Play(EffectType effectType, const EffectPlayPointList& effectPlayPointList,
                       eng::Transform* parent);
};

}  // namespace Effect
