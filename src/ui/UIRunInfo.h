#pragma once
// UIRunInfo: the top of the game screen during a run: the stage number, a thin bar of how far the group
// has come (its z from where the run began to the goal's z) and, on a boss stage, a short line telling
// how the boss is beaten.
//
// Template: a child of the game canvas ("Prefabs/UI/Screens/GameCanvas") with the texts and the bar.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <optional>
#include <string>

class Goal;
namespace eng {
class Image;
class Text;
}  // namespace eng

class UIRunInfo : public eng::Component {
    MR_TYPE(UIRunInfo, eng::Component)

    // Shows the stage number, the bar and the boss line of the running stage.
    void LateUpdate() override;

    // How far the run has come, 0 at its start and 1 at the goal: (z - startZ) / (goalZ - startZ),
    // clamped; 0 when the goal is not ahead of the start.
    static float Progress(float startZ, float goalZ, float z);
    // The stage number's text.
    static std::string StageText(int stage);

    // The bar's fill now.
    float CurrentProgress() const { return m_Progress; }

private:
    // Scene-set.
    eng::Ref<eng::Text> m_StageText;
    eng::Ref<eng::Image> m_ProgressFill;
    eng::Ref<eng::GameObject> m_BossLine;

    // Run time.
    eng::Ref<Goal> m_Goal;
    int m_ShownStage = 0;
    std::optional<float> m_StartZ;
    float m_Progress = 0.0f;
};
