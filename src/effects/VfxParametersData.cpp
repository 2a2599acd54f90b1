/*
 * Registers the settings asset type with its parameter list.
 */
#include "src/effects/VfxParametersData.h"

#include "engine/serialize/Reflect.h"

namespace Vfx {

MR_DEFINE_TYPE(VfxParametersData, m_ParameterList)

}  // namespace Vfx
