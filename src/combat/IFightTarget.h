#pragma once
// IFightTarget: a participant in the goal duel (the boss, the player group, a single player). A participant
// attacks only once its opponent says it is ready, and the goal staging is over when both have said they are
// done.
namespace eng {
class Transform;
}

class IFightTarget {
public:
    // How a side attacks.
    enum class AttackType : int { None = 0, Fireball = 1 };

    virtual ~IFightTarget() = default;

    // The side's transform (where it stands, what the other side aims at).
    virtual eng::Transform* transform() const = 0;
    // How the side attacks.
    virtual AttackType FightAttackType() const = 0;
    // Ready for the next exchange.
    virtual bool IsFightReady() const = 0;
    // An attack of the side is running.
    virtual bool IsFighting() const = 0;
    // The side's part of the fight is over.
    virtual bool IsFightCompleted() const = 0;
};
