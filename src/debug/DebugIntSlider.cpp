/*
 * Binds a slider to an int getter and setter, although the slider itself works in floats. Values
 * are cast on the way in and out, and a change made by UpdateValue or by typed text comes back
 * through OnValueChanged, which updates label and setter.
 */
#include "src/debug/DebugIntSlider.h"

#include <fmt/format.h>

#include <charconv>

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

void DebugIntSlider::UpdateValue(bool isForceUpdate) {
    if (!m_Slider) return;
    // Compared as whole numbers, so only a difference between integers moves the slider.
    int s = static_cast<int>(m_Slider->value());
    int v = m_Getter ? m_Getter() : s;
    if (s != v)
        m_Slider->SetValue(static_cast<float>(v));  // clamped; the slider reports the change
    else if (isForceUpdate)
        OnValueChanged(static_cast<float>(v));
}

void DebugIntSlider::OnValueChanged(float value) {
    int v = static_cast<int>(value);
    if (m_Text) m_Text->SetText(fmt::format("{0}: {1}", m_Title, v));
    if (m_Setter) m_Setter(v);
}

bool DebugIntSlider::TryParse(const std::string& text, int& out) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    size_t e = text.find_last_not_of(" \t\r\n");
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // The plus is skipped because from_chars refuses it; a lone "+" then leaves nothing to parse
    // and fails below.
    if (*first == '+' && ++first != last && *first == '-') return false;
    if (first == last) return false;
    int v = 0;
    auto [p, ec] = std::from_chars(first, last, v);
    // "12.5" stops at the point, so p falls short of last; "3000000000" exceeds a 32-bit int and
    // sets ec. In both cases out keeps its old value.
    if (ec != std::errc() || p != last) return false;
    out = v;
    return true;
}

void DebugIntSlider::OnEndEdit(std::string text) {
    int v = 0;
    if (!TryParse(text, v) || !m_Slider) return;
    m_Slider->SetValue(static_cast<float>(v));
}

}  // namespace Debugs
