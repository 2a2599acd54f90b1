/*
 * Binds a float getter and setter through the shared slider base, then sets the range before the
 * value is shown.
 */
#include "src/debug/DebugFloatSlider.h"

namespace Debugs {

MR_DEFINE_TYPE(DebugFloatSlider)

void DebugFloatSlider::Init(const std::string& title, std::function<float()> getter,
                            std::function<void(float)> setter, float min, float max) {
    DebugSliderBase::Init(title, std::move(getter), std::move(setter), min, max);
    if (m_Slider) {
        m_Slider->SetMinValue(min);
        m_Slider->SetMaxValue(max);
    }
    UpdateValue(true);
}

}  // namespace Debugs
