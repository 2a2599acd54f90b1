// minimal declaration; the full class follows
#include "src/effects/EffectPlayer.h"

#include "engine/serialize/Reflect.h"

namespace Effect {

MR_DEFINE_TYPE(EffectPlayer)

}  // namespace Effect
