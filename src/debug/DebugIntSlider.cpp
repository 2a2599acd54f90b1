/*
 * Binds an int getter and setter through the shared slider base, setting whole-number mode and the
 * range before the value is shown.
 */
#include "src/debug/DebugIntSlider.h"

namespace Debugs {

MR_DEFINE_TYPE(DebugIntSlider)

void DebugIntSlider::Init(const std::string& title, std::function<int()> getter, std::function<void(int)> setter,
                          int min, int max) {
    DebugSliderBase::Init(title, std::move(getter), std::move(setter), min, max);
    if (m_Slider) {
        m_Slider->SetWholeNumbers(true);
        m_Slider->SetMinValue(static_cast<float>(min));
        m_Slider->SetMaxValue(static_cast<float>(max));
    }
    UpdateValue(true);
}

}  // namespace Debugs
