#pragma once
// DebugFloatSlider: a debug slider of fractional numbers.
#include "src/debug/DebugSliderBase.h"

namespace Debugs {

class DebugFloatSlider : public DebugSliderBase<float> {
    MR_TYPE(DebugFloatSlider, DebugSliderBase<float>)

    // The base Init, then the range min..max, then shows the bound value (reporting it).
    void Init(const std::string& title, std::function<float()> getter, std::function<void(float)> setter,
              float min, float max) override;
};

}  // namespace Debugs
