#pragma once
// DebugFloatSlider: a debug slider of fractional numbers.
#include "src/debug/DebugSliderBase.h"

namespace Debugs {

class DebugFloatSlider : public DebugSliderBase<float> {
    MR_TYPE(DebugFloatSlider, DebugSliderBase<float>)

    // The base Init, then the range min..max, then shows the bound value (reporting it).
    void Init(const std::string& title, std::function<float()> getter, std::function<void(float)> setter,
              float min, float max) override;
    void UpdateValue(bool isForceUpdate) override;
    void OnValueChanged(float value) override;
    void OnEndEdit(std::string text) override;

    // A finite number in the usual text form ("1.5", "-2", "3e2", surrounding blanks); false otherwise.
    static bool TryParse(const std::string& text, float& out);
};

}  // namespace Debugs
