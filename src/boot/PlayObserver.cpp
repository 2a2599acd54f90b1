/*
 * Gathers figures on one play by reading the game's objects frame by frame, then judges them.
 * Frame has to run after a frame's updates, and Reset before another play, since the maxima, the
 * fight figures and the one-time ghost count carry over between frames. ProblemOf works on the
 * figures alone, so it can also judge a stored copy.
 */
#include "src/boot/PlayObserver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "src/combat/Boss.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/staging/GoalStaging.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"

#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace {

using GS = GameManager::GameState;

// Float noise of the steering path (drag in pixels to inches to metres).
constexpr float SIDE_STEP_TOLERANCE = 1e-3f;

}  // namespace

void PlayObserver::Reset() {
    m_Figures = Figures{};
    m_HasLastX = false;
    m_LastX = 0.0f;
    m_ResultSeen = false;
}

void PlayObserver::Frame(const GameManager& gm) {
    const StageManager* stage = gm.Stage();
    const PlayerGroup* group = stage ? stage->GetPlayerGroup() : nullptr;
    // Until the stage has a group the whole frame is skipped, the fight and ghost checks included.
    if (!group) return;

    if (group->CurrentState() == PlayerGroup::ActionState::Move) {
        const float x = group->transform()->position().x;
        // The first frame of Move has no earlier position to compare with and only stores x; the
        // second gives the first step.
        if (m_HasLastX) {
            m_Figures.maxSideStep = std::max(m_Figures.maxSideStep, std::fabs(x - m_LastX));
            m_Figures.sideStepLimit = std::max(m_Figures.sideStepLimit, group->MaxSideStep(eng::Time::deltaTime()));
        }
        m_LastX = x;
        m_HasLastX = true;
    } else {
        // Leaving Move drops the stored position, so a shift made in another state is not taken
        // for a steering step when Move resumes.
        m_HasLastX = false;
    }

    const Boss* boss = stage->GetBoss();
    const GoalStaging* staging = eng::FindObjectOfType<GoalStaging>();
    if (boss && staging && staging->IsFightStarted()) {
        // Copied afresh on every frame that passes the test above, so the figures end up as the
        // last such frame showed them.
        Fight& f = m_Figures.fight;
        f.happened = true;
        f.bossThrows = boss->FightStagingAttackCount();
        f.bossCount = boss->NumOfFightStagingAttack();
        f.bossHits = boss->FightHitsLanded();
        f.groupHits = boss->FightHitsTaken();
        f.groupThrows = group->FightThrows();
        f.stalled = staging->IsFightSettled();
        f.seconds = staging->FightTime();
    }

    // The range test relies on the order of the GameState values. m_ResultSeen keeps the first
    // count, so later changes on the result screen do not alter it.
    if (!m_ResultSeen && gm.CurrentState() >= GS::Result && gm.CurrentState() <= GS::ResultWait) {
        m_ResultSeen = true;
        m_Figures.ghosts = CountGhosts();
    }
}

int PlayObserver::CountGhosts() {
    int ghosts = 0;
    std::vector<eng::Renderer*> renderers;
    for (const Player* player : eng::FindObjectsOfType<Player>()) {
        const Player::ActionState state = player->CurrentState();
        const bool gone = state == Player::ActionState::Lose || state == Player::ActionState::LoseInit ||
                          state == Player::ActionState::Death || state == Player::ActionState::DeathInit;
        if (!gone) continue;
        renderers.clear();
        player->gameObject()->GetComponentsInChildren(renderers);
        for (const eng::Renderer* r : renderers)
            if (r && r->isActiveAndEnabled()) ++ghosts;
    }
    return ghosts;
}

std::string PlayObserver::ProblemOf(const Figures& figures) {
    const Fight& f = figures.fight;
    if (f.happened && f.stalled) return "the boss fight ended on the stall net";
    if (f.happened && f.bossThrows < f.bossCount)
        return fmt::format("the boss threw {} of its {} fireballs", f.bossThrows, f.bossCount);
    // With a limit of 0.200 the tolerance lets 0.2005 pass and reports 0.250. Both figures are
    // maxima over the play and may come from different frames.
    if (figures.maxSideStep > figures.sideStepLimit + SIDE_STEP_TOLERANCE)
        return fmt::format("the group jumped {:.3f} m sideways in a frame (steering moves at most {:.3f})",
                           figures.maxSideStep, figures.sideStepLimit);
    if (figures.ghosts > 0) return fmt::format("{} renderer(s) of gone units drawn on the result", figures.ghosts);
    return {};
}
