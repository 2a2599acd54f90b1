#pragma once
// DebugSliderBase<T>: a slider of the debug menu bound to a getter and a setter of a T, with a label
// showing "title: value" and a text field for typing a value. The binding, the label and the typed
// values work the same for every T (a whole-number T truncates the slider's value); DebugIntSlider and
// DebugFloatSlider only set up the slider's range.
#include "engine/core/Component.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/debug/IDebugValueUpdatable.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

namespace Debugs {

template <class T>
class DebugSliderBase : public eng::Component, public IDebugValueUpdatable {
    MR_TEMPLATE_TYPE(DebugSliderBase, eng::Component, m_Text, m_Slider, m_InputField)

    // Stores the title and the binding and listens to the slider and the text field; derived sliders
    // then set the range and show the bound value.
    virtual void Init(const std::string& title, std::function<T()> getter, std::function<void(T)> setter, T min,
                      T max) {
        (void)min;
        (void)max;
        m_Title = title;
        m_Getter = std::move(getter);
        m_Setter = std::move(setter);
        if (m_Slider) m_Slider->onValueChanged().AddListener(this, &DebugSliderBase::OnValueChanged);
        if (m_InputField) m_InputField->onEndEdit().AddListener(this, &DebugSliderBase::OnEndEdit);
    }

    // Shows the bound value: moves the slider to it when it differs (the slider clamps it and reports
    // the change), or reports it anyway when forced.
    void UpdateValue(bool isForceUpdate) override {
        if (!m_Slider) return;
        T s = static_cast<T>(m_Slider->value());
        T v = m_Getter ? m_Getter() : s;
        if (s != v)
            m_Slider->SetValue(static_cast<float>(v));
        else if (isForceUpdate)
            OnValueChanged(static_cast<float>(v));
    }

    // The slider's value changed (as a float): the label shows "title: value" in the shortest text that
    // reads back as the same T ("0.5", "2"), and the value goes to the setter.
    virtual void OnValueChanged(float value) {
        T v = static_cast<T>(value);
        if (m_Text) m_Text->SetText(fmt::format("{0}: {1}", m_Title, v));
        if (m_Setter) m_Setter(v);
    }

    // Text was typed into the field: a number moves the slider (clamped, reported); anything else is ignored.
    virtual void OnEndEdit(std::string text) {
        T v{};
        if (!TryParse(text, v) || !m_Slider) return;
        m_Slider->SetValue(static_cast<float>(v));
    }

    // A number of T in the usual text form (optional sign, surrounding blanks; for fractional T also
    // "1.5", "3e2", finite only); false when the text is not one or does not fit T.
    static bool TryParse(const std::string& text, T& out) {
        size_t b = text.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return false;
        size_t e = text.find_last_not_of(" \t\r\n");
        const char* first = text.data() + b;
        const char* last = text.data() + e + 1;
        if (*first == '+' && ++first != last && *first == '-') return false;
        if (first == last) return false;
        T v{};
        auto [p, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || p != last) return false;
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(v)) return false;
        }
        out = v;
        return true;
    }

    void OnDestroy() override {
        if (m_Slider) m_Slider->onValueChanged().RemoveListener(this, &DebugSliderBase::OnValueChanged);
        if (m_InputField) m_InputField->onEndEdit().RemoveListener(this, &DebugSliderBase::OnEndEdit);
    }

    eng::Slider* Slider() const { return m_Slider.get(); }
    eng::InputField* InputField() const { return m_InputField.get(); }

protected:
    eng::Ref<eng::Text> m_Text;
    eng::Ref<eng::Slider> m_Slider;
    eng::Ref<eng::InputField> m_InputField;
    std::string m_Title;
    std::function<T()> m_Getter;
    std::function<void(T)> m_Setter;
};

}  // namespace Debugs
