#pragma once
// BossHitPoints: the boss's remaining strength as the fight bar shows it. A fight starts full with one
// point per exchange of the fight; every hit the boss takes removes one, but a standing boss always
// keeps at least one (only its fall empties the bar), and the fall empties it at once.
#include <algorithm>

class BossHitPoints {
public:
    // A fresh fight of `exchanges` exchanges: full strength (at least one point).
    void Reset(int exchanges) {
        m_Max = std::max(exchanges, 1);
        m_Current = m_Max;
    }
    // The boss took a hit and stays standing.
    void Hit() {
        if (m_Current > 1) --m_Current;
    }
    // The boss fell: nothing left.
    void Fall() { m_Current = 0; }

    // Points left and at the start of the fight.
    int Current() const { return m_Current; }
    int Max() const { return m_Max; }
    // What the bar fills: Current over Max (1 before any fight).
    float Fraction() const { return m_Max > 0 ? static_cast<float>(m_Current) / static_cast<float>(m_Max) : 1.0f; }

private:
    int m_Max = 0;
    int m_Current = 0;
};
