/*
 * Holds a fill amount, a level and an auto-fill flag, and mirrors them into two gauges, a label, a
 * slider and a toggle. Start shows the initial values, then builds a debug menu whose getters and
 * setters work on the same members. Fill changes from the scene's widgets, the menu or the
 * per-frame auto fill go through SetFill, which clamps and redraws.
 */
#include "src/debug/DebugMenuDemo.h"

#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/UIEvent.h"
#include "src/debug/DebugMenu.h"

#include <fmt/format.h>

#include <cmath>

MR_DEFINE_TYPE(DebugMenuDemo, m_Gauge, m_RadialGauge, m_GaugeLabel, m_Slider, m_AutoFillToggle, m_Fill,
               m_AutoFillSpeed, m_OpenOnStart)
MR_UI_METHOD(DebugMenuDemo, OnPlus)
MR_UI_METHOD(DebugMenuDemo, OnMinus)
MR_UI_METHOD(DebugMenuDemo, OnFillChanged)
MR_UI_METHOD(DebugMenuDemo, OnAutoFill)

void DebugMenuDemo::Start() {
    Show();
    BuildMenu();
    if (m_OpenOnStart) ToggleMenu();
}

void DebugMenuDemo::ToggleMenu() {
    Debugs::DebugMenu* menu = Debugs::DebugMenu::Instance();
    if (!menu) return;
    bool open = menu->ToggleOpen();
    if (m_Content) m_Content->SetActive(open);
}

void DebugMenuDemo::Update() {
    if (!m_AutoFill) return;
    float f = m_Fill + eng::Time::deltaTime() * m_AutoFillSpeed;
    // Above 1 the gauge starts over and keeps the excess: 1.02 becomes 0.02 and level 3 becomes 3
    // % 9 + 1 = 4. Level 9 gives 9 % 9 + 1 = 1, which stays inside the menu slider's range of 1 to
    // 9.
    if (f > 1.0f) {
        f -= 1.0f;
        m_Level = m_Level % 9 + 1;
    }
    SetFill(f);
}

void DebugMenuDemo::OnPlus() {
    SetFill(std::fmin(1.0f, m_Fill + 0.1f));
}
void DebugMenuDemo::OnMinus() {
    SetFill(std::fmax(0.0f, m_Fill - 0.1f));
}
void DebugMenuDemo::OnFillChanged(float value) {
    SetFill(value);
}
void DebugMenuDemo::OnAutoFill(bool on) {
    m_AutoFill = on;
}

void DebugMenuDemo::SetFill(float fill) {
    m_Fill = eng::Mathf::Clamp01(fill);
    Show();
}

void DebugMenuDemo::Show() {
    if (m_Gauge) m_Gauge->SetFillAmount(m_Fill);
    if (m_RadialGauge) m_RadialGauge->SetFillAmount(m_Fill);
    if (m_GaugeLabel)
        m_GaugeLabel->SetText(fmt::format("Lv.<b>{}</b>  <color=#FFE066>{}%</color>", m_Level,
                                          static_cast<int>(std::lround(m_Fill * 100.0f))));
    // Set without notifying, because a notification would come back through OnFillChanged into
    // SetFill and Show again.
    if (m_Slider) m_Slider->SetValueWithoutNotify(m_Fill);
    if (m_AutoFillToggle) m_AutoFillToggle->SetIsOnWithoutNotify(m_AutoFill);
}

void DebugMenuDemo::BuildMenu() {
    Debugs::DebugMenu* menu = Debugs::DebugMenu::Instance();
    if (!menu) return;
    // The button row stays visible; the contents show while the menu is open.
    menu->BeginHorizontalLayoutGroup();
    menu->AddButton("Debug Menu", [this] { ToggleMenu(); });
    menu->EndLayoutGroup();
    // ToggleMenu shows and hides this column, so it is a sibling of the button row: inside it, the
    // button would vanish with the contents.
    if (eng::VerticalLayoutGroup* column = menu->BeginVerticalLayoutGroup()) m_Content = column->gameObject();
    menu->AddToggle("Auto fill", [this] { return m_AutoFill; }, [this](bool on) {
        m_AutoFill = on;
        Show();
    });
    menu->AddIntSlider("Level", [this] { return m_Level; }, [this](int v) {
        m_Level = v;
        Show();
    }, 1, 9);
    menu->AddFloatSlider("Fill", [this] { return m_Fill; }, [this](float v) { SetFill(v); }, 0.0f, 1.0f);
    menu->BeginGridLayoutGroup();
    menu->AddButton("<color=#D03030>Red</color>", [this] {
        if (m_Gauge) m_Gauge->SetColor(eng::Color(0.9f, 0.3f, 0.3f, 1));
    });
    menu->AddButton("<color=#2E9E4A>Green</color>", [this] {
        if (m_Gauge) m_Gauge->SetColor(eng::Color(0.35f, 0.85f, 0.45f, 1));
    });
    menu->AddButton("Empty", [this] { SetFill(0.0f); });
    menu->AddButton("Full", [this] { SetFill(1.0f); });
    menu->EndLayoutGroup();
    menu->EndLayoutGroup();
    // Hidden last to match a menu that starts closed; Start calls ToggleMenu after this when it
    // should be open.
    if (m_Content) m_Content->SetActive(false);
}
