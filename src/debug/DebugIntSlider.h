#pragma once
// DebugIntSlider: a debug slider of whole numbers (values from the slider are truncated).
#include "src/debug/DebugSliderBase.h"

namespace Debugs {

class DebugIntSlider : public DebugSliderBase<int> {
    MR_TYPE(DebugIntSlider, DebugSliderBase<int>)

    // The base Init, then whole numbers in min..max, then shows the bound value (reporting it).
    void Init(const std::string& title, std::function<int()> getter, std::function<void(int)> setter, int min,
              int max) override;
};

}  // namespace Debugs
