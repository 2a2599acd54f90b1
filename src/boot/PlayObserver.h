#pragma once
// PlayObserver: watches one play as a player sees it, for the play's summary and the content checker:
// the goal fight with a boss (who threw, who was hit, how it ended and how long it took), the largest
// sideways move of the group between two frames of the run, and what of the units that are gone is still
// drawn once the result shows. The play session calls Frame once per frame after the frame's updates.
//
//   PlayObserver observer;
//   ... every frame: observer.Frame(*GameManager::Instance());
//   if (observer.Figures().ghosts > 0) ...
#include <string>

class GameManager;

class PlayObserver {
public:
    // The goal fight with a boss.
    struct Fight {
        bool happened = false;  // a boss fight started
        int bossThrows = 0;     // fireballs the boss threw
        int bossCount = 0;      // fireballs the fight asked of the boss
        int bossHits = 0;       // the boss's fireballs that landed on units
        int groupThrows = 0;    // fireballs the units threw
        int groupHits = 0;      // the units' fireballs that hit the boss
        bool stalled = false;   // ended by the staging's safety net instead of its exchanges
        float seconds = 0.0f;   // from the start of the fight to its end
        // "exchange" or "stall".
        std::string End() const { return stalled ? "stall" : "exchange"; }
    };
    // What the play showed.
    struct Figures {
        Fight fight;
        float maxSideStep = 0.0f;    // the largest sideways move of the running group between two frames
        float sideStepLimit = 0.0f;  // the most steering can move it in one of those frames
        int ghosts = 0;              // renderers and shadows of gone units drawn when the result showed
    };

    // Forgets the play watched so far (a new play begins).
    void Reset();
    // Looks at the frame that has just run.
    void Frame(const GameManager& gm);
    // The figures so far (final once the result shows).
    const Figures& figures() const { return m_Figures; }
    // Why the play looked broken, or empty: a fight that stalled, a boss that threw fewer than its count,
    // a sideways jump beyond steering, a ghost.
    std::string Problem() const { return ProblemOf(m_Figures); }
    static std::string ProblemOf(const Figures& figures);
    // Renderers (shadows included) still drawn under units that are gone: units that lost their fight or
    // died.
    static int CountGhosts();

private:
    Figures m_Figures;
    bool m_HasLastX = false;
    float m_LastX = 0.0f;
    bool m_ResultSeen = false;
};
