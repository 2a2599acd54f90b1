#pragma once
// DebugSliderBase<T>: a slider of the debug menu bound to a getter and a setter of a T, with a label
// showing "title: value" and a text field for typing a value. DebugIntSlider and DebugFloatSlider give
// the conversions.
#include "engine/core/Component.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/debug/IDebugValueUpdatable.h"

#include <functional>
#include <string>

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
    void UpdateValue(bool isForceUpdate) override = 0;
    // The slider's value changed (as a float).
    virtual void OnValueChanged(float value) = 0;
    // Text was typed into the field.
    virtual void OnEndEdit(std::string text) = 0;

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
