/*
 * Copies the running stage's state to the screen once per frame, after the normal updates.
 * LateUpdate refreshes the stage number and boss line first, then needs a group, a goal and a
 * recorded start before it moves the bar.
 */
#include "src/ui/UIRunInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/game/GameManager.h"
#include "src/game/GameParam.h"
#include "src/stage/Goal.h"
#include "src/stage/StageManager.h"
#include "src/units/PlayerGroup.h"

#include <algorithm>
#include <string>

MR_DEFINE_TYPE(UIRunInfo, m_StageText, m_ProgressFill, m_BossLine)

float UIRunInfo::Progress(float startZ, float goalZ, float z) {
    // With start 10 and goal 110, z 35 gives 25 / 100 = 0.25, and z 120 is clamped to 1. The
    // negated test also turns a NaN length into 0.
    const float length = goalZ - startZ;
    if (!(length > 0.0f)) return 0.0f;
    return std::clamp((z - startZ) / length, 0.0f, 1.0f);
}

std::string UIRunInfo::StageText(int stage) {
    return "STAGE " + std::to_string(stage);
}

void UIRunInfo::LateUpdate() {
    const GameManager* gm = GameManager::Instance();
    StageManager* stage = gm ? gm->Stage() : nullptr;
    if (!stage) return;
    // The text is rebuilt only when the stage differs from the last one shown.
    if (const GameParam* param = GameParam::Instance(); param && param->CurrentStage() != m_ShownStage) {
        m_ShownStage = param->CurrentStage();
        if (eng::Text* text = m_StageText.get()) text->SetText(StageText(m_ShownStage));
    }
    if (eng::GameObject* line = m_BossLine.get()) {
        const bool boss = stage->GetBoss() != nullptr;
        if (line->activeSelf() != boss) line->SetActive(boss);
    }
    const PlayerGroup* group = stage->GetPlayerGroup();
    if (!m_Goal) m_Goal = eng::FindObjectOfType<Goal>();
    const Goal* goal = m_Goal.get();
    if (!group || !goal) return;
    const float z = group->transform()->position().z;
    // The start is recorded once, while the game is in GameWait; until then the bar is left
    // untouched.
    if (!m_StartZ) {
        if (gm->CurrentState() != GameManager::GameState::GameWait) return;
        m_StartZ = z;
    }
    const eng::Transform* point = goal->GoalPoint() ? goal->GoalPoint() : goal->transform();
    m_Progress = Progress(*m_StartZ, point->position().z, z);
    if (eng::Image* fill = m_ProgressFill.get()) fill->SetFillAmount(m_Progress);
}
