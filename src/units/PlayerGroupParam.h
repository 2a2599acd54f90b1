#pragma once
// PlayerGroupParam: the tuning of the player group (settings asset "Settings/PlayerGroupParam").
//
//   {"type": "PlayerGroupParam", "m_ForwardMoveSpeed": 8, "m_SlideSpeed": 1.2, ...}
//
// The stage construction also places course objects at (row timing × m_ForwardMoveSpeed).
#include "engine/resources/Asset.h"

class PlayerGroupParam : public eng::ScriptableObject {
    MR_TYPE(PlayerGroupParam, eng::ScriptableObject)

    // Forward speed along +Z in world units per second.
    float ForwardMoveSpeed() const { return m_ForwardMoveSpeed; }
    // Multiplier on the forward speed.
    float ForwardMoveSpeedMag() const { return m_ForwardMoveSpeedMag; }
    // Sideways speed per inch of drag.
    float SlideSpeed() const { return m_SlideSpeed; }
    // Multiplier on the slide speed.
    float SlideMag() const { return m_SlideMag; }
    // Fraction of the lane's spare width left as margin on both sides.
    float SlideLimitRate() const { return m_SlideLimitRate; }
    // Seconds between the automatic shots of each unit while running.
    float FireballAttackIntervalTime() const { return m_FireballAttackIntervalTime; }
    // Speed of the automatic fireballs (world units per second).
    float FireballSpeed() const { return m_FireballSpeed; }
    // Life time of the automatic fireballs in seconds.
    float FireballLifeTime() const { return m_FireballLifeTime; }

    float m_ForwardMoveSpeed = 8.0f;
    float m_ForwardMoveSpeedMag = 1.0f;
    float m_SlideSpeed = 1.0f;
    float m_SlideMag = 1.0f;
    float m_SlideLimitRate = 0.0f;
    float m_FireballAttackIntervalTime = 1.0f;
    float m_FireballSpeed = 10.0f;
    float m_FireballLifeTime = 2.0f;
};
