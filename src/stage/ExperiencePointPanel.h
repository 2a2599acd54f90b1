#pragma once
// ExperiencePointPanel: sets the group's experience to its current experience combined with the
// operand (Plus, Minus, Multiply, Divide); the group's monsters evolve or fall back with it.
#include "src/stage/NumberPanel.h"

class ExperiencePointPanel : public NumberPanel {
    MR_TYPE(ExperiencePointPanel, NumberPanel)

    // Group experience once this panel has applied, worked out when it triggers.
    int ExpValue() const { return m_ExpValue; }

    // Acts through a touching player that accepts the panel, then hides the panel.
    void Hit(eng::Transform* hitTarget, eng::Vector3 hitPoint) override;

private:
    int m_ExpValue = 0;
};
