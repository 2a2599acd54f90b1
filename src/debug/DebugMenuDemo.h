#pragma once
// DebugMenuDemo: drives the canvas demo scene ("UIDemo"): a level gauge that the buttons, the slider
// and the toggle of the scene change, and a debug menu filled with widgets bound to the same values.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class DebugMenuDemo : public eng::Component {
    MR_TYPE(DebugMenuDemo, eng::Component)

    void Start() override;
    void Update() override;

    // Wired from the scene's buttons, slider and toggle.
    void OnPlus();
    void OnMinus();
    void OnFillChanged(float value);
    void OnAutoFill(bool on);

    float Fill() const { return m_Fill; }
    void SetFill(float fill);

private:
    void BuildMenu();
    void Show();
    void ToggleMenu();

    eng::Ref<eng::Image> m_Gauge;
    eng::Ref<eng::Image> m_RadialGauge;
    eng::Ref<eng::Text> m_GaugeLabel;
    eng::Ref<eng::Slider> m_Slider;
    eng::Ref<eng::Toggle> m_AutoFillToggle;
    float m_Fill = 0.6f;
    float m_AutoFillSpeed = 0.25f;
    bool m_OpenOnStart = false;  // open the menu at once (screenshots of the demo)
    bool m_AutoFill = false;
    int m_Level = 3;
    eng::Ref<eng::GameObject> m_Content;
};
