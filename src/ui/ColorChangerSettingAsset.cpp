/*
 * Registers the colour sequence asset with its default colour and steps.
 */
#include "src/ui/ColorChangerSettingAsset.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(ColorChangerSettingAsset, _defaultColor, _colorInfoList)
