/*
 * Restarts or clears a list of particle systems, skipping references that hold none. Play goes
 * through Stop, so every system has been cleared before the first one starts again.
 */
#include "src/effects/ParticlePlayer.h"

#include "engine/render/ParticleSystem.h"
#include "engine/serialize/Reflect.h"

namespace Effect {

MR_DEFINE_TYPE(ParticlePlayer, _particleList)

void ParticlePlayer::Play() {
    Stop();
    for (const eng::Ref<eng::ParticleSystem>& system : _particleList)
        if (eng::ParticleSystem* p = system.get()) p->Play();
}

void ParticlePlayer::Stop() {
    for (const eng::Ref<eng::ParticleSystem>& system : _particleList) {
        if (eng::ParticleSystem* p = system.get()) {
            p->Stop(true, eng::ParticleSystem::StopBehavior::StopEmittingAndClear);
        }
    }
}

}  // namespace Effect
