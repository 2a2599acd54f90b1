#pragma once
// DebugToggle: a labelled on/off switch of the debug menu bound to a getter and a setter; its image is
// tinted with the on or off colour.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/debug/IDebugValueUpdatable.h"

#include <functional>
#include <string>

namespace Debugs {

class DebugToggle : public eng::Component, public IDebugValueUpdatable {
    MR_TYPE(DebugToggle, eng::Component)

    void OnDestroy() override;

    // Sets the label and the binding, listens to the toggle and shows the bound value (reporting it
    // to the setter even when the toggle already shows it).
    void Init(const std::string& title, std::function<bool()> getter, std::function<void(bool)> setter);
    void UpdateValue(bool isForceUpdate) override;
    eng::Toggle* Toggle() const { return m_Toggle.get(); }

private:
    void OnValueChanged(bool value);

    eng::Ref<eng::Text> m_Text;
    eng::Ref<eng::Toggle> m_Toggle;
    eng::Ref<eng::Image> m_Image;
    eng::Color m_OffColor = eng::Color::White();
    eng::Color m_OnColor = eng::Color::White();
    std::function<bool()> m_Getter;
    std::function<void(bool)> m_Setter;
};

}  // namespace Debugs
