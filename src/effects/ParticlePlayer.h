#pragma once
// ParticlePlayer: plays or stops a set list of particle systems together (the win screen's celebration).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class ParticleSystem;
}

namespace Effect {

class ParticlePlayer : public eng::Component {
    MR_TYPE(ParticlePlayer, eng::Component)

    // Stops every system first, then plays each from the start.
    void Play();
    // Stops and clears every system.
    void Stop();

    std::vector<eng::Ref<eng::ParticleSystem>> _particleList;
};

}  // namespace Effect
