#include "src/effects/EffectPlayer.h"

#include "engine/render/ParticleSystem.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/EffectManager.h"
#include "src/effects/ParticleEndJudge.h"

namespace Effect {

MR_DEFINE_RECORD(EffectPlayer::ParticleData, m_Particle, m_IsUsed)
MR_DEFINE_TYPE(EffectPlayer, m_ParticleDataList)

EffectPlayer::ParticleData::ParticleData(eng::ParticleSystem* particle, bool isUsed)
    : m_Particle(particle), m_IsUsed(isUsed) {}

void EffectPlayer::Awake() {
    for (ParticleData& data : m_ParticleDataList) {
        eng::ParticleSystem* particle = data.m_Particle.get();
        if (!particle) continue;
        ParticleEndJudge* judge = particle->gameObject()->GetComponent<ParticleEndJudge>();
        if (!judge) judge = particle->gameObject()->AddComponent<ParticleEndJudge>();
        // Without the Callback stop action the system never reports and the effect never ends; a judge
        // set on the template does not guarantee it, so the action is set in every case.
        particle->main().stopAction = eng::ParticleSystem::StopAction::Callback;
        judge->Init();
        judge->OnEndEvent.Remove(this, &EffectPlayer::ParticleEnd);  // two records of one system: once
        judge->OnEndEvent.Add(this, &EffectPlayer::ParticleEnd);
        data.IsEnd = false;
        data.Id = judge->Id();
    }
}

void EffectPlayer::Init(EffectManager* effectManager, EffectType effectType, const eng::Vector3& pos) {
    ++m_PlayCount;
    m_EffectManager = effectManager;
    m_EffectType = effectType;
    transform()->SetPosition(pos);
    for (ParticleData& data : m_ParticleDataList) {
        eng::ParticleSystem* particle = data.m_Particle.get();
        if (!particle) continue;
        particle->Stop();
        particle->Clear();
        particle->Play();
        data.IsEnd = false;
    }
    m_IsEnd = false;
    gameObject()->SetActive(true);
}

void EffectPlayer::ParticleEnd(ParticleEndJudge* judge) {
    EffectManager* manager = m_EffectManager.get();
    if (!(m_IsEnd && manager)) {
        bool isEnd = true;
        for (ParticleData& data : m_ParticleDataList) {
            if (!data.m_Particle) continue;
            if (judge && data.Id == judge->Id())
                data.IsEnd = true;  // the reporting system does not hold the effect back
            else if (data.m_IsUsed)
                isEnd = isEnd && data.IsEnd;
        }
        m_IsEnd = isEnd;
        if (!isEnd || !manager) return;
    }
    const uint32_t playCount = m_PlayCount;
    GiveBack(manager);
    OnEndEvent.Invoke(this);
    PutAway(playCount);
}

void EffectPlayer::Stop(bool isCall) {
    for (ParticleData& data : m_ParticleDataList) {
        if (eng::ParticleSystem* particle = data.m_Particle.get()) {
            particle->Stop(true, eng::ParticleSystem::StopBehavior::StopEmittingAndClear);
            particle->Clear();
        }
    }
    EffectManager* manager = m_EffectManager.get();
    if (!manager) return;
    const uint32_t playCount = m_PlayCount;
    GiveBack(manager);
    if (isCall) OnEndEvent.Invoke(this);
    PutAway(playCount);
}

void EffectPlayer::GiveBack(EffectManager* manager) {
    // Moving under an inactive manager switches the object off: that is no cut-off.
    m_IsPuttingAway = true;
    manager->Release(m_EffectType, this);
    m_IsPuttingAway = false;
}

void EffectPlayer::PutAway(uint32_t playCount) {
    // A handler that played this instance again has placed and started it already.
    if (playCount != m_PlayCount) return;
    EffectManager* manager = m_EffectManager.get();
    m_IsPuttingAway = true;
    if (manager) transform()->SetParent(manager->transform(), false);
    gameObject()->SetActive(false);
    m_IsPuttingAway = false;
}

void EffectPlayer::SetColor(const eng::Color& color) {
    for (ParticleData& data : m_ParticleDataList)
        if (eng::ParticleSystem* particle = data.m_Particle.get())
            particle->main().startColor = eng::ParticleSystem::MinMaxGradient(color);
}

void EffectPlayer::OnDisable() {
    // Our own putting away, the end of the run and the object's destruction need no taking back.
    if (m_IsPuttingAway || m_IsEnd || gameObject()->IsDestroyRequested()) return;
    if (EffectManager* manager = m_EffectManager.get()) manager->AddNextFrameReleaseEffect(this);
}

void EffectPlayer::OnDestroy() {
    if (EffectManager* manager = m_EffectManager.get()) manager->Remove(m_EffectType, this);
    for (ParticleData& data : m_ParticleDataList) {
        eng::ParticleSystem* particle = data.m_Particle.get();
        if (!particle) continue;
        if (ParticleEndJudge* judge = particle->gameObject()->GetComponent<ParticleEndJudge>())
            judge->OnEndEvent.Remove(this, &EffectPlayer::ParticleEnd);
    }
}

}  // namespace Effect
