#pragma once
// RiseAndFallPanel: changes the number of monsters of the group: the current count combined with the
// operand (Plus, Minus, Multiply, Divide) is the new count. Gains add monsters with an effect and a
// sound; losses remove them silently (the player side does either).
#include "src/stage/NumberPanel.h"

class RiseAndFallPanel : public NumberPanel {
    MR_TYPE(RiseAndFallPanel, NumberPanel)

    // The change in the number of monsters, computed when the panel acts (negative = loss).
    int CountValue() const { return m_CountValue; }

    // Acts through a touching player that accepts the panel, then hides the panel.
    void Hit(eng::Transform* hitTarget, eng::Vector3 hitPoint) override;

private:
    int m_CountValue = 0;
};
