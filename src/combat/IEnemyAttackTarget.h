#pragma once
// IEnemyAttackTarget: marks the units that enemies notice and attack (player units). An enemy's search
// area may hold any collider; only a target whose object carries this interface starts a chase.

class IEnemyAttackTarget {
public:
    virtual ~IEnemyAttackTarget() = default;
};
