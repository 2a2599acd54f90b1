#pragma once
// DebugIntSlider: a debug slider of whole numbers.
#include "src/debug/DebugSliderBase.h"

namespace Debugs {

class DebugIntSlider : public DebugSliderBase<int> {
    MR_TYPE(DebugIntSlider, DebugSliderBase<int>)

    // The base Init, then whole numbers in min..max, then shows the bound value (reporting it).
    void Init(const std::string& title, std::function<int()> getter, std::function<void(int)> setter, int min,
              int max) override;
    void UpdateValue(bool isForceUpdate) override;
    void OnValueChanged(float value) override;
    void OnEndEdit(std::string text) override;

    // A whole number in the usual text form (optional sign, digits, surrounding blanks); false when
    // the text is not one or does not fit 32 bits.
    static bool TryParse(const std::string& text, int& out);
};

}  // namespace Debugs
