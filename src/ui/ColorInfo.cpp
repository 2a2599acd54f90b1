/*
 * Registers the four fields of a colour step for reflection.
 */
#include "src/ui/ColorInfo.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_RECORD(ColorInfo, _color, _transitionCurve, _transitionTime, _displayTime)
