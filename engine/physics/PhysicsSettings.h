#pragma once
// eng::PhysicsSettings: the settings asset "Settings/PhysicsSettings" (optional), read when an engine
// starts: gravity and the layer pairs that do not collide.
//   {"type": "PhysicsSettings", "m_Gravity": [0, -9.81, 0],
//    "m_IgnoreLayerCollisions": [{"layerA": 8, "layerB": 9}]}
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

#include <vector>

namespace eng {

class PhysicsSettings : public ScriptableObject {
    MR_TYPE(PhysicsSettings, ScriptableObject)

    // Two layers (0..31) that ignore each other.
    struct LayerPair {
        MR_RECORD(LayerPair)
        int layerA = 0;
        int layerB = 0;
    };

    // Where the asset is looked up.
    static constexpr const char* kPath = "Settings/PhysicsSettings";

    Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
    std::vector<LayerPair> m_IgnoreLayerCollisions;
};

}  // namespace eng
