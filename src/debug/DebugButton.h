#pragma once
// DebugButton: a labelled button of the debug menu that runs an action when clicked.
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace Debugs {

class DebugButton : public eng::Component {
    MR_TYPE(DebugButton, eng::Component)

    void OnDestroy() override;

    // Sets the label and the action, and starts listening to the button.
    void Init(const std::string& title, std::function<void()> onClick);
    // Replaces the label (rich text).
    void UpdateText(const std::string& text);
    eng::Button* Button() const { return m_Button.get(); }

private:
    void OnClick();

    eng::Ref<eng::Text> m_Text;
    eng::Ref<eng::Button> m_Button;
    std::function<void()> m_OnClick;
};

}  // namespace Debugs
