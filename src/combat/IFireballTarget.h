#pragma once
// IFireballTarget: anything a fireball can hit or be thrown by: player models, enemies and the boss.
// A fireball never affects its own source, nor anything with the source's group id, so enemy fireballs
// pass through other enemies and player fireballs through other player models.
namespace eng {
class GameObject;
}

class IFireballTarget {
public:
    // Group id of the player models.
    static constexpr int PLAYER_GROUP_ID = 0;
    // Group id of the road enemies.
    static constexpr int ENEMY_GROUP_ID = 1;
    // Group id of the boss.
    static constexpr int BOSS_GROUP_ID = 2;
    // What every fireball source of the game adds to the hit points of what it hits.
    static constexpr int DEFAULT_ATTACK_POWER = -1;

    virtual ~IFireballTarget() = default;

    // The scene object of the target.
    virtual eng::GameObject* gameObject() const = 0;
    // Side of the target: PLAYER_GROUP_ID, ENEMY_GROUP_ID or BOSS_GROUP_ID.
    virtual int FireballGroupId() const = 0;
    // Added to the hit object's hit points by each fireball of this source.
    virtual int AttackPower() const = 0;
    // A fireball of `from` hit this object.
    virtual void DamageFromFireball(IFireballTarget* from) = 0;
    // A fireball of this object hit `to`.
    virtual void HitFromFireball(IFireballTarget* to) = 0;
};
