/*
 * Makes the layer pairs and settings fields known to reflection.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_RECORD(PhysicsSettings::LayerPair, layerA, layerB)
MR_DEFINE_TYPE(PhysicsSettings, m_Gravity, m_IgnoreLayerCollisions)

}  // namespace eng
