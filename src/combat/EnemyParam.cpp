/*
 * Registers the enemies' shared tuning fields with the reflection system.
 */
#include "src/combat/EnemyParam.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(EnemyParam, m_MoveSpeed, m_MoveSensitivity, m_FireballAttackRate, m_FireballSpeed,
               m_FireballLifeTime, m_FireballScale)
