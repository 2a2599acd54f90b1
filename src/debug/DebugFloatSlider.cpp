/*
 * Binds a slider to a float getter and setter. UpdateValue pulls the bound value into the slider,
 * whose change report reaches OnValueChanged to redraw the label and call the setter. Typed text
 * joins the same path through OnEndEdit.
 */
#include "src/debug/DebugFloatSlider.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace Debugs {

MR_DEFINE_TYPE(DebugFloatSlider)

void DebugFloatSlider::Init(const std::string& title, std::function<float()> getter,
                            std::function<void(float)> setter, float min, float max) {
    DebugSliderBase::Init(title, std::move(getter), std::move(setter), min, max);
    if (m_Slider) {
        m_Slider->SetMinValue(min);
        m_Slider->SetMaxValue(max);
    }
    // Forced, so the label is written even if the slider already holds the bound value.
    UpdateValue(true);
}

void DebugFloatSlider::UpdateValue(bool isForceUpdate) {
    if (!m_Slider) return;
    float s = m_Slider->value();
    float v = m_Getter ? m_Getter() : s;
    if (s != v)
        m_Slider->SetValue(v);  // clamped; the slider reports the change
    else if (isForceUpdate)
        OnValueChanged(v);
}

void DebugFloatSlider::OnValueChanged(float value) {
    // The shortest text that reads back as the same number ("0.5", "2", "0.1").
    if (m_Text) m_Text->SetText(fmt::format("{0}: {1}", m_Title, value));
    if (m_Setter) m_Setter(value);
}

bool DebugFloatSlider::TryParse(const std::string& text, float& out) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    size_t e = text.find_last_not_of(" \t\r\n");
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars accepts no leading plus, so it is skipped here; "+-5" is refused, as skipping
    // would turn it into "-5".
    if (*first == '+' && ++first != last && *first == '-') return false;
    if (first == last) return false;
    float v = 0;
    auto [p, ec] = std::from_chars(first, last, v);
    // Text left over, as in "1.5x", fails on p; "inf" and "nan" do parse and are refused by
    // isfinite.
    if (ec != std::errc() || p != last || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void DebugFloatSlider::OnEndEdit(std::string text) {
    float v = 0;
    if (!TryParse(text, v) || !m_Slider) return;
    m_Slider->SetValue(v);
}

}  // namespace Debugs
