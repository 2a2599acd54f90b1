/*
 * Registers the tuning fields with the engine's reflection so they can be set by name.
 */
#include "src/units/PlayerGroupParam.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(PlayerGroupParam, m_ForwardMoveSpeed, m_ForwardMoveSpeedMag, m_SlideSpeed, m_SlideMag,
               m_SlideLimitRate, m_FireballAttackIntervalTime, m_FireballSpeed, m_FireballLifeTime)
