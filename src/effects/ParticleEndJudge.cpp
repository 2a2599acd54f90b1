/*
 * Passes a particle system's stop report on as OnEndEvent. Init subscribes, and both OnDestroy and
 * the destructor unsubscribe, which is harmless twice because the first call clears m_Particle.
 */
#include "src/effects/ParticleEndJudge.h"

#include "engine/render/ParticleSystem.h"
#include "engine/serialize/Reflect.h"

namespace Effect {

MR_DEFINE_TYPE(ParticleEndJudge)

ParticleEndJudge::~ParticleEndJudge() {
    Unsubscribe();
}

void ParticleEndJudge::Awake() {
    Init();
}

void ParticleEndJudge::OnDestroy() {
    Unsubscribe();
}

void ParticleEndJudge::Init() {
    m_Id = GetInstanceID();
    eng::ParticleSystem* particle = gameObject()->GetComponent<eng::ParticleSystem>();
    // Returning early for the same system keeps a repeated Init from adding the handler twice.
    if (particle == m_Particle.get()) return;
    Unsubscribe();
    m_Particle = particle;
    if (particle) particle->OnSystemStopped.Add(this, &ParticleEndJudge::OnSystemStopped);
}

void ParticleEndJudge::OnSystemStopped(eng::ParticleSystem*) {
    OnEndEvent.Invoke(this);
}

void ParticleEndJudge::Unsubscribe() {
    if (eng::ParticleSystem* particle = m_Particle.get())
        particle->OnSystemStopped.Remove(this, &ParticleEndJudge::OnSystemStopped);
    m_Particle = nullptr;
}

}  // namespace Effect
