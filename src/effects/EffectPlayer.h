#pragma once
// minimal declaration; the full class follows
// EffectPlayer: one instance of an effect template, played and taken back by the EffectManager.
#include "engine/core/Component.h"
#include "src/effects/EffectType.h"

namespace Effect {

class EffectPlayer : public eng::Component {
    MR_TYPE(EffectPlayer, eng::Component)
};

}  // namespace Effect
