#pragma once
// Stand-in for the attribution SDK, which lives only as a component on a scene object that the game
// keeps alive across scene loads. It records its start in the SDK event log (events.jsonl).
#include "engine/core/Component.h"

namespace eng::sdk {

class AttributionSdk : public Component {
    MR_TYPE(AttributionSdk, Component)

    // Records the SDK's start once per object.
    void Start() override;
};

}  // namespace eng::sdk
