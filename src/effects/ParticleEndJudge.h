#pragma once
// ParticleEndJudge: sits on a particle system's object and reports, through OnEndEvent, each time that
// system has stopped (its run is over and its last particle is gone). The system's stop action must be
// Callback; EffectPlayer sets it when it adds the judge.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace eng {
class ParticleSystem;
}

namespace Effect {

class ParticleEndJudge : public eng::Component {
    MR_TYPE(ParticleEndJudge, eng::Component)

    ~ParticleEndJudge() override;
    // Hooks up on creation (the same as Init).
    void Awake() override;
    // Lets go of the particle system's stop report.
    void OnDestroy() override;

    // Takes the component's instance identity as Id and listens to the stop of the particle system on
    // the same object. Calling it again changes nothing.
    void Init();
    // The judge's identity (its engine instance id, unique per component); 0 before Init.
    int Id() const { return m_Id; }

    // Raised with this judge when its particle system has stopped.
    eng::Event<void(ParticleEndJudge*)> OnEndEvent;

private:
    void OnSystemStopped(eng::ParticleSystem* particle);
    void Unsubscribe();

    eng::Ref<eng::ParticleSystem> m_Particle;  // the system listened to
    int m_Id = 0;
};

}  // namespace Effect
