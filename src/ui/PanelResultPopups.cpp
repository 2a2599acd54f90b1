/*
 * Turns hits on number panels into floating world labels, using a fixed set of slots in which a
 * negative elapsed time marks a free one. The first LateUpdate that finds the game in GameWait
 * subscribes to the panels. After that a hit goes through OnPanelHit to Show, which borrows a
 * pooled label and ties it to the slot's own anchor; LateUpdate then moves the anchor and snaps
 * the label to it until End hands the label back. Awake has to make the anchors first, because
 * Show drops a result whose slot has none.
 */
#include "src/ui/PanelResultPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/TextMesh.h"
#include "engine/serialize/Reflect.h"
#include "src/game/GameManager.h"
#include "src/stage/ExperiencePointPanel.h"
#include "src/stage/NumberPanel.h"
#include "src/stage/RiseAndFallPanel.h"
#include "src/ui/FollowUpLabel.h"
#include "src/ui/FollowUpLabelManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

MR_DEFINE_TYPE(PanelResultPopups, m_LifeTime, m_RiseHeight, m_StartHeight, m_FontSize)

namespace {

const char* OperatorSign(NumberPanel::OperatorType type) {
    switch (type) {
        case NumberPanel::OperatorType::Plus:
            return "+";
        case NumberPanel::OperatorType::Minus:
            return "\u2212";
        case NumberPanel::OperatorType::Multiply:
            return "\u00D7";
        case NumberPanel::OperatorType::Divide:
            return "\u00F7";
    }
    return "";
}

}  // namespace

std::string PanelResultPopups::ResultText(const NumberPanel& panel) {
    std::string text = dynamic_cast<const ExperiencePointPanel*>(&panel) ? "EXP " : "";
    text += OperatorSign(panel.OpeType());
    text += std::to_string(panel.Value());
    return text;
}

// Each channel moves a quarter of the way towards 1, so 0.2 becomes 0.4 and 1 stays 1; a channel
// in 0..1 cannot leave that range.
eng::Color PanelResultPopups::PopupColor(const eng::Color& boardColor) {
    auto lift = [](float c) { return c + (1.0f - c) * 0.25f; };
    return eng::Color(lift(boardColor.r), lift(boardColor.g), lift(boardColor.b), 1.0f);
}

void PanelResultPopups::Awake() {
    for (Popup& popup : m_Popups)
        popup.anchor = eng::GameObject::Create("PanelResultPoint", transform());
}

void PanelResultPopups::SubscribePanels() {
    if (m_IsSubscribed) return;
    // Set before the search, so even a search that finds nothing counts as done and panels created
    // later are not picked up.
    m_IsSubscribed = true;
    for (NumberPanel* panel : eng::FindObjectsOfType<NumberPanel>(true)) {
        panel->OnHitEvent.Add(this, &PanelResultPopups::OnPanelHit);
        m_Subscribed.emplace_back(panel);
    }
}

void PanelResultPopups::OnPanelHit(Panel* panel) {
    const auto* number = dynamic_cast<const NumberPanel*>(panel);
    if (!number || !panel->IsElementsHidden()) return;  // refused by the group: nothing happened
    const NumberPanel::OperatorData* data = number->CurrentOperatorData();
    // A panel without operator data falls back to white, which PopupColor leaves unchanged.
    const eng::Color color = PopupColor(data ? data->BaseColor() : eng::Color::White());
    Show(panel->transform()->position(), ResultText(*number), color);
}

void PanelResultPopups::Show(const eng::Vector3& at, const std::string& text, const eng::Color& color) {
    Popup* slot = nullptr;
    for (Popup& popup : m_Popups)
        if (popup.elapsed < 0.0f) {
            slot = &popup;
            break;
        }
    if (!slot) {  // all busy: the oldest one gives way
        // Busy slots all advance by the same frame time, so the largest elapsed value belongs to
        // the popup shown first.
        slot = &*std::max_element(m_Popups.begin(), m_Popups.end(),
                                  [](const Popup& a, const Popup& b) { return a.elapsed < b.elapsed; });
        End(*slot);
    }
    FollowUpLabelManager* labels = FollowUpLabelManager::Instance();
    FollowUpLabel* label = nullptr;
    // The slot is written only after a label is in hand, so a refusal here leaves it free.
    if (!labels || !slot->anchor || !labels->TryGetLabel(label)) return;
    slot->label = label;
    slot->start = at + eng::Vector3(0.0f, m_StartHeight, 0.0f);
    slot->color = color;
    slot->elapsed = 0.0f;
    slot->anchor->transform()->SetPosition(slot->start);
    auto texts = std::make_shared<std::vector<FollowUpLabel::TextSettingsData>>();
    // Adding 0.5 before the cast rounds to nearest instead of truncating: 0.5 gives 128, not 127.
    auto byte = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // The text is captured by value because the label keeps the provider and may ask it again
    // after Show has returned.
    texts->emplace_back([text] { return text; }, m_FontSize,
                        eng::Color32(byte(color.r), byte(color.g), byte(color.b), 255));
    label->Init(slot->anchor->transform(), texts);
    // LateUpdate snaps the label itself every frame; smooth following would make it trail behind
    // the anchor.
    label->SetIsFollowUpActive(false);
    label->SetDisplay(true);
}

void PanelResultPopups::End(Popup& popup) {
    if (FollowUpLabel* label = popup.label.get()) {
        // The text scale is put back to 1 before the release, since a popup ended during its swell
        // would otherwise pass a shrunken text to the label's next user.
        for (const eng::Ref<eng::TextMesh>& text : label->TextList())
            if (text) text->transform()->SetLocalScale(eng::Vector3(1.0f));
        if (FollowUpLabelManager* labels = FollowUpLabelManager::Instance()) labels->Release(label);
    }
    popup.label = nullptr;
    popup.elapsed = -1.0f;
}

void PanelResultPopups::LateUpdate() {
    if (!m_IsSubscribed) {
        const GameManager* gm = GameManager::Instance();
        if (gm && gm->CurrentState() == GameManager::GameState::GameWait) SubscribePanels();
    }
    const float dt = eng::Time::deltaTime();
    for (Popup& popup : m_Popups) {
        if (popup.elapsed < 0.0f) continue;
        FollowUpLabel* label = popup.label.get();
        popup.elapsed += dt;
        // This test comes before the curves, so t stays below 1 there; it also frees the slot when
        // the label or anchor has been destroyed.
        if (!label || !popup.anchor || popup.elapsed >= m_LifeTime) {
            End(popup);
            continue;
        }
        const float t = popup.elapsed / m_LifeTime;
        // Halfway through the life the rise is already 0.75, which is 1.95 of the default 2.6
        // units.
        const float rise = 1.0f - (1.0f - t) * (1.0f - t);  // fast out of the panel, easing to a stop
        popup.anchor->transform()->SetPosition(popup.start + eng::Vector3(0.0f, m_RiseHeight * rise, 0.0f));
        // Opaque for the first 55% of the life, then a straight fade: t = 0.775 gives 0.5.
        const float alpha = t < 0.55f ? 1.0f : 1.0f - (t - 0.55f) / 0.45f;
        // Grows from 0.6 to full size in the first 12% of the life; t = 0.06 gives 0.8.
        const float scale = t < 0.12f ? 0.6f + 0.4f * (t / 0.12f) : 1.0f;  // a quick swell as it appears
        for (const eng::Ref<eng::TextMesh>& text : label->TextList()) {
            if (!text) continue;
            text->SetColor(eng::Color(popup.color.r, popup.color.g, popup.color.b, alpha));
            // The outline keeps its own colour and takes only the alpha, so it fades together with
            // the text.
            eng::Color outline = text->outlineColor();
            outline.a = alpha;
            text->SetOutlineColor(outline);
            text->transform()->SetLocalScale(eng::Vector3(scale));
        }
        label->ForceFollowUp();
    }
}

void PanelResultPopups::OnDestroy() {
    // Panels destroyed earlier read as null here and are skipped.
    for (const eng::Ref<Panel>& panel : m_Subscribed)
        if (Panel* p = panel.get()) p->OnHitEvent.Remove(this, &PanelResultPopups::OnPanelHit);
    m_Subscribed.clear();
    for (Popup& popup : m_Popups)
        if (popup.elapsed >= 0.0f) End(popup);
}

int PanelResultPopups::ActiveCount() const {
    return static_cast<int>(std::count_if(m_Popups.begin(), m_Popups.end(),
                                          [](const Popup& p) { return p.elapsed >= 0.0f; }));
}

std::string PanelResultPopups::PopupText(int i) const {
    if (i < 0 || i >= MAX_POPUPS || m_Popups[i].elapsed < 0.0f || !m_Popups[i].label) return {};
    const auto& texts = m_Popups[i].label->TextList();
    return !texts.empty() && texts[0] ? texts[0]->text() : std::string();
}
