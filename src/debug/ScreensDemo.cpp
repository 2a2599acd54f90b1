/*
 * Steps through the title, game, win and lose screens in a loop, holding each phase for
 * m_PhaseFrames updates. Start enters the title; Update counts m_Frame, moves on when the phase is
 * over and presses the phase's button at m_PressFrame. Enter hides the screens and gives back the
 * follow-up label before it shows the next one. TakeLabel borrows that label from a manager, and
 * m_Label holds it until ReleaseLabel returns it.
 */
#include "src/debug/ScreensDemo.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"
#include "src/ui/UIFollowUpLabel.h"
#include "src/ui/UIFollowUpLabelManager.h"
#include "src/ui/UIGame.h"
#include "src/ui/UIGauge.h"
#include "src/ui/UILose.h"
#include "src/ui/UIReaction.h"
#include "src/ui/UIResult.h"
#include "src/ui/UITitle.h"
#include "src/ui/UIWin.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

MR_DEFINE_TYPE(ScreensDemo, m_Title, m_Game, m_Result, m_Labels, m_Camera, m_GaugePoint, m_LabelPoint,
               m_PhaseFrames, m_PressFrame, m_UnitCount)

namespace {
const char* PhaseName(ScreensDemo::Phase phase) {
    switch (phase) {
        case ScreensDemo::Phase::Title:
            return "the title screen";
        case ScreensDemo::Phase::GameGreet:
            return "the game screen with the Greet reaction";
        case ScreensDemo::Phase::GameOpps:
            return "the game screen with the Opps reaction";
        case ScreensDemo::Phase::Win:
            return "the win screen";
        case ScreensDemo::Phase::Lose:
            return "the lose screen";
        case ScreensDemo::Phase::Count:
            break;
    }
    return "nothing";
}
}  // namespace

void ScreensDemo::Start() {
    // At least 1, because Update divides by this value.
    m_PhaseFrames = std::max(m_PhaseFrames, 1);
    if (UIGame* game = m_Game.get()) {
        if (UIGauge* gauge = game->MonsterLevelGauge()) {
            gauge->SetCamera(m_Camera.get());
            gauge->SetTarget(m_GaugePoint.get());
        }
    }
    m_Frame = 0;
    Enter(Phase::Title);
}

// Within a phase m_Frame stays between 0 and m_PhaseFrames - 1. In both game phases the gauge
// climbs from 0.25 towards 0.85, starting again in each: frame 30 of 60 gives 0.25 + 0.6 * 0.5 =
// 0.55.
void ScreensDemo::Update() {
    ++m_Frame;
    if (m_Frame >= m_PhaseFrames) {
        m_Frame = 0;
        // The modulo wraps the highest phase back to value 0, so Count itself is not entered.
        Enter(static_cast<Phase>((static_cast<int>(m_Phase) + 1) % static_cast<int>(Phase::Count)));
    }
    // Tested after the phase change, so a press frame of 0 fires in the update that enters a
    // phase, though not for the title entered by Start, whose first update already counts 1. A
    // press frame of m_PhaseFrames or more presses nothing.
    if (m_Frame == m_PressFrame) PressButton();
    // The gauge fills over the game phases, as the group gains experience.
    if (m_Phase == Phase::GameGreet || m_Phase == Phase::GameOpps)
        if (UIGame* game = m_Game.get())
            if (UIGauge* gauge = game->MonsterLevelGauge())
                gauge->SetValue(0.25f +
                                0.6f * static_cast<float>(m_Frame) / static_cast<float>(m_PhaseFrames));
}

void ScreensDemo::Enter(Phase phase) {
    m_Phase = phase;
    eng::Log::Info("ScreensDemo: {} from frame {} for {} frames", PhaseName(phase), eng::Time::frameCount(),
                   m_PhaseFrames);
    // Everything is put away first, so a phase need not know which one came before it.
    if (UITitle* title = m_Title.get()) title->Hide();
    if (UIGame* game = m_Game.get()) game->Hide();
    if (UIResult* result = m_Result.get()) result->Hide();
    ReleaseLabel();
    switch (phase) {
        case Phase::Title:
            if (UITitle* title = m_Title.get()) title->Show();
            break;
        case Phase::GameGreet:
        case Phase::GameOpps:
            if (UIGame* game = m_Game.get()) {
                game->Show();
                if (UIReaction* reaction = game->Reaction())
                    reaction->StartReaction(phase == Phase::GameGreet ? UIReaction::ReactionType::Greet
                                                                      : UIReaction::ReactionType::Opps);
            }
            TakeLabel();
            break;
        case Phase::Win:
            if (UIResult* result = m_Result.get()) result->Show(UIResult::ResultType::Win);
            break;
        case Phase::Lose:
            if (UIResult* result = m_Result.get()) result->Show(UIResult::ResultType::Lose);
            break;
        case Phase::Count:
            break;
    }
}

void ScreensDemo::PressButton() {
    switch (m_Phase) {
        case Phase::Title:
            if (UITitle* title = m_Title.get()) title->OnClick();
            break;
        case Phase::Win:
            if (UIResult* result = m_Result.get())
                if (UIWin* win = result->Win()) win->OnClick();
            break;
        case Phase::Lose:
            if (UIResult* result = m_Result.get())
                if (UILose* lose = result->Lose()) lose->OnClick();
            break;
        default:
            break;
    }
}

void ScreensDemo::TakeLabel() {
    UIFollowUpLabelManager* labels = m_Labels.get();
    UIFollowUpLabel* label = nullptr;
    // TryGetLabel is tested last, so no label is taken when there is no point to attach it to.
    if (!labels || !m_LabelPoint || !labels->TryGetLabel(label)) return;
    auto settings = std::make_shared<std::vector<UIFollowUpLabel::TextSettingsData>>();
    // A copy is captured, so the callback does not depend on this component; a later change of
    // m_UnitCount shows with the next label taken.
    const int count = m_UnitCount;
    settings->emplace_back(34.0f, eng::Color32(255, 255, 255, 255), 0.0f, eng::Color32(0, 0, 0, 255),
                           [count] { return std::to_string(count); });
    label->Init(m_LabelPoint.get(), settings);
    label->SetIsFollowUpActive(true);
    m_Label = label;
}

void ScreensDemo::ReleaseLabel() {
    if (UIFollowUpLabel* label = m_Label.get())
        if (UIFollowUpLabelManager* labels = m_Labels.get()) labels->Release(label);
    // Cleared even when there was no manager to release to, so the same label is not given back
    // twice.
    m_Label = nullptr;
}
