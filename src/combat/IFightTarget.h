#pragma once
// IFightTarget: one side of the scripted fight at the goal (the boss, the player group, each player).
// Each side waits until the other is ready before it attacks; the goal staging waits until both sides
// report that their part of the fight is over.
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
