/*
 * Registers the colour list asset with its single list field.
 */
#include "src/ui/ColorListAsset.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(ColorListAsset, _colorList)
