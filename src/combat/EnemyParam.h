#pragma once
// EnemyParam: the tuning shared by the road enemies (settings asset "Settings/EnemyParam").
//
//   {"type": "EnemyParam", "m_MoveSpeed": 2.5, "m_MoveSensitivity": 6, "m_FireballAttackRate": 1, ...}
#include "engine/resources/Asset.h"

class EnemyParam : public eng::ScriptableObject {
    MR_TYPE(EnemyParam, eng::ScriptableObject)

    // Target speed while chasing a unit, world units per second.
    float MoveSpeed() const { return m_MoveSpeed; }
    // Gain of the steering force towards the target velocity.
    float MoveSensitivity() const { return m_MoveSensitivity; }
    // Playback speed of the attack motion; the fireball leaves at 0.4 × this of the motion.
    float FireballAttackRate() const { return m_FireballAttackRate; }
    // Speed of the enemy's fireballs, world units per second.
    float FireballSpeed() const { return m_FireballSpeed; }
    // Life time of the enemy's fireballs in seconds (positive infinity: no limit).
    float FireballLifeTime() const { return m_FireballLifeTime; }
    // Uniform scale of the enemy's fireballs.
    float FireballScale() const { return m_FireballScale; }

    float m_MoveSpeed = 2.0f;
    float m_MoveSensitivity = 5.0f;
    float m_FireballAttackRate = 1.0f;
    float m_FireballSpeed = 10.0f;
    float m_FireballLifeTime = 2.0f;
    float m_FireballScale = 1.0f;
};
