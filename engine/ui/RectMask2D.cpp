/*
 * Registers RectMask2D with the reflection system, with no serialised fields listed.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(RectMask2D)

}  // namespace eng
