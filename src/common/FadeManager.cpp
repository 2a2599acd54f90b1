#include "src/common/FadeManager.h"

#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

namespace Common::FadeManagment {

MR_DEFINE_TYPE(FadeManager)

namespace {
// Seconds per unit of progress: a fade over the whole range takes a quarter of a second.
constexpr float kSecondsPerUnit = 0.25f;
}  // namespace

void FadeManager::RegisterStates() {
    if (!m_StateManager.ExistState(Fading)) m_StateManager.AddState(Fading, [this] { return FadingState(); });
}

void FadeManager::Start() {
    RegisterStates();
}

void FadeManager::Update() {
    m_StateManager.Update();
}

void FadeManager::StartFade(float targetProgress) {
    // A fade asked for before this manager's first frame (a component that starts earlier) must still
    // run: the state is registered before it is entered.
    RegisterStates();
    m_Elapsed = 0.0f;
    m_startProgress = m_Progress;
    m_targetProgress = targetProgress;
    m_Duration = std::fabs(m_Progress - targetProgress) * kSecondsPerUnit;
    if (m_Duration <= 0.0f) m_Progress = targetProgress;
    m_StateManager.SetCurrState(targetProgress != m_startProgress ? Fading : None);
}

int FadeManager::FadingState() {
    if (m_Duration <= m_Elapsed) {
        m_Progress = m_targetProgress;
        return None;
    }
    m_Elapsed += eng::Time::deltaTime();
    m_Progress = eng::Mathf::Lerp(m_startProgress, m_targetProgress, m_Elapsed / m_Duration);
    return Fading;
}

}  // namespace Common::FadeManagment
