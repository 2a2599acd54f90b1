#pragma once
// IGoalTarget: marks the components whose objects end the run when they touch the goal (player units).

class IGoalTarget {
public:
    virtual ~IGoalTarget() = default;
};
