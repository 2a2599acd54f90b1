#include "src/game/GameParam.h"

#include "engine/core/Random.h"
#include "engine/serialize/Reflect.h"

#include <limits>

MR_DEFINE_TYPE(GameParam, m_startStage, m_isStageRandom, m_stageAllClearStartStageRandom)

void GameParam::Awake() {
    SingletonComponent::Awake();
    m_currentStage = m_startStage;
}

int GameParam::NextStage() {
    int r;
    if (m_isStageRandom) {
        // With one stage (or a stage count not set to anything sensible) there is nothing to draw from.
        if (m_stageMax <= 1) return m_currentStage;
        r = eng::Random::Range(1, m_stageMax);  // 1 .. m_stageMax - 1
        if (r >= m_currentStage) ++r;           // skip the current stage
    } else {
        // Compared before adding, so that a current stage at the limit of int cannot overflow.
        const bool pastLast = m_currentStage >= m_stageMax;
        r = m_currentStage == std::numeric_limits<int>::max() ? m_currentStage : m_currentStage + 1;
        if (pastLast) {
            if (m_stageAllClearStartStageRandom)
                m_isStageRandom = true;  // keep r, one past the last stage
            else
                r = 1;
        }
    }
    m_currentStage = r;
    return r;
}
