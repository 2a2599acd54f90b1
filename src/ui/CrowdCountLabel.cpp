/*
 * Shows a player group's count on a label that follows the group and swells briefly when the
 * number changes. LateUpdate borrows the label from FollowUpLabelManager once a group exists, then
 * refreshes text, scale, position and visibility in that order. The label's text callback reads
 * m_ShownCount, so that member must be written before UpdateValue is called. OnDestroy hands the
 * label back.
 */
#include "src/ui/CrowdCountLabel.h"

#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"
#include "engine/serialize/Reflect.h"
#include "engine/text/FontAtlas.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/ui/FollowUpLabel.h"
#include "src/ui/FollowUpLabelManager.h"
#include "src/units/PlayerGroup.h"

#include <cmath>
#include <numbers>
#include <string>

MR_DEFINE_TYPE(CrowdCountLabel, m_PopScale, m_PopTime)

PlayerGroup* CrowdCountLabel::CurrentGroup() const {
    // A group held in m_Group wins; otherwise the stage's group is looked up afresh on each call,
    // and a missing manager or stage gives null.
    if (PlayerGroup* group = m_Group.get()) return group;
    const GameManager* gm = GameManager::Instance();
    const StageManager* stage = gm ? gm->Stage() : nullptr;
    return stage ? stage->GetPlayerGroup() : nullptr;
}

std::string CrowdCountLabel::CountText(int count) {
    return "<b>" + std::to_string(count) + "</b>";
}

bool CrowdCountLabel::WantsDisplay() const {
    if (m_IsAlwaysDisplay) return true;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    const GameManager::GameState state = gm->CurrentState();
    return state == GameManager::GameState::Game || state == GameManager::GameState::GameWait;
}

void CrowdCountLabel::ApplyScale(float scale) {
    m_CurrentScale = scale;
    FollowUpLabel* label = m_Label.get();
    if (!label) return;
    for (const eng::Ref<eng::TextMesh>& text : label->TextList())
        if (text) text->transform()->SetLocalScale(eng::Vector3(scale));
}

void CrowdCountLabel::WarmDigits() {
    // The count's digits (bold, as CountText writes them) go into the atlas as soon as the label is in
    // use and again after the atlas was emptied, so a count that changes in the middle of a run lays out
    // from glyphs that are already there.
    eng::FontAtlas& atlas = eng::FontAtlas::Default();
    if (atlas.generation() == m_WarmedAtlas) return;
    atlas.TryAddCharacters(std::u32string_view(U"0123456789"), true);
    m_WarmedAtlas = atlas.generation();
}

void CrowdCountLabel::LateUpdate() {
    PlayerGroup* group = CurrentGroup();
    if (!group) return;
    if (!m_Label) {
        FollowUpLabelManager* labels = FollowUpLabelManager::Instance();
        FollowUpLabel* label = nullptr;
        // Without a manager or a label to lend, nothing is stored and the next frame tries again.
        if (!labels || !labels->TryGetLabel(label)) return;
        m_Label = label;
        // Set before Init because the callback reads it, and equal to the count compared below, so
        // the first number appears without a pop.
        m_ShownCount = group->Count();
        auto texts = std::make_shared<std::vector<FollowUpLabel::TextSettingsData>>();
        texts->emplace_back([this] { return CountText(m_ShownCount); });
        eng::Transform* point = group->LevelGaugePoint() ? group->LevelGaugePoint() : group->transform();
        label->Init(point, texts);
        label->SetIsFollowUpActive(false);  // snapped every frame: the number never lags the crowd
        // Starts as true so that the comparison at the end hides the label in this same frame when
        // the game state does not want it.
        m_IsDisplayed = true;
    }
    FollowUpLabel* label = m_Label.get();
    WarmDigits();
    const int count = group->Count();
    if (count != m_ShownCount) {
        m_ShownCount = count;
        label->UpdateValue();
        // A change during a running pop starts it again from the beginning; a negative value means
        // no pop is running.
        m_PopElapsed = 0.0f;
    }
    if (m_PopElapsed >= 0.0f) {
        m_PopElapsed += eng::Time::deltaTime();
        // A pop time of zero or less gives 1, which ends the pop at once and avoids the division.
        const float t = m_PopTime > 0.0f ? m_PopElapsed / m_PopTime : 1.0f;
        if (t >= 1.0f) {
            m_PopElapsed = -1.0f;
            ApplyScale(1.0f);
        } else {
            // Half a sine wave: with m_PopScale 1.5 the scale is about 1.35 at t = 0.25, peaks at
            // 1.5 at t = 0.5 and returns towards 1.
            ApplyScale(1.0f + (m_PopScale - 1.0f) * std::sin(std::numbers::pi_v<float> * t));
        }
    }
    label->ForceFollowUp();
    const bool display = WantsDisplay();
    if (display != m_IsDisplayed) {
        m_IsDisplayed = display;
        label->SetDisplay(display);
    }
}

void CrowdCountLabel::OnDestroy() {
    FollowUpLabel* label = m_Label.get();
    FollowUpLabelManager* labels = FollowUpLabelManager::Instance();
    // The manager may be gone first during teardown, so the label is released only while both
    // exist.
    if (label && labels) labels->Release(label);
    m_Label = nullptr;
}
