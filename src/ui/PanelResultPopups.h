#pragma once
// PanelResultPopups: when the group runs through a number panel, the panel's result rises from it and
// fades: "+8", "×2", "−12", "÷2" for rise-and-fall panels, "EXP +40" for experience panels, in the
// panel's own colour. Each popup is a world label from FollowUpLabelManager that floats up from the
// panel for m_LifeTime seconds and goes back to the pool. Only a panel that acted (its board has
// vanished) shows its result; the panel itself does exactly what it did before.
//
// Scene: one object with this component beside the label manager. It listens to the stage's number
// panels once the stage has been built (the game manager's run), or when SubscribePanels is called.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <string>
#include <vector>

class FollowUpLabel;
class NumberPanel;
class Panel;

class PanelResultPopups : public eng::Component {
    MR_TYPE(PanelResultPopups, eng::Component)

    // Most popups shown at once; a further result replaces the oldest.
    static constexpr int MAX_POPUPS = 6;

    // Makes the popups' anchor points.
    void Awake() override;
    // Subscribes when the run begins, then floats, fades and ends the popups.
    void LateUpdate() override;
    // Unsubscribes and gives the labels back.
    void OnDestroy() override;

    // Listens to every number panel of the scene (once; later calls do nothing).
    void SubscribePanels();
    // A panel reported a contact: shows its result when it acted.
    void OnPanelHit(Panel* panel);

    // The text of a number panel's result: its operator and operand ("+8", "×2", "−12", "÷2"), with
    // "EXP " in front for an experience panel.
    static std::string ResultText(const NumberPanel& panel);
    // The popup colour of a panel board colour: fully opaque and a little lighter, so it reads on grass.
    static eng::Color PopupColor(const eng::Color& boardColor);

    // Popups showing now.
    int ActiveCount() const;
    // The text of popup slot i (empty when the slot is free).
    std::string PopupText(int i) const;

private:
    struct Popup {
        eng::Ref<FollowUpLabel> label;
        eng::Ref<eng::GameObject> anchor;
        eng::Vector3 start{0.0f};
        eng::Color color;
        float elapsed = -1.0f;  // < 0: free
    };
    void Show(const eng::Vector3& at, const std::string& text, const eng::Color& color);
    void End(Popup& popup);

    // Scene-set.
    float m_LifeTime = 1.1f;     // seconds a popup is shown
    float m_RiseHeight = 2.6f;   // world units it rises in that time
    float m_StartHeight = 1.6f;  // above the panel's foot
    float m_FontSize = 7.5f;

    // Run time.
    std::array<Popup, MAX_POPUPS> m_Popups;
    std::vector<eng::Ref<Panel>> m_Subscribed;
    bool m_IsSubscribed = false;
};
