/*
 * Fills a label's texts and sprites from its settings entries and moves it after a target. Init
 * must come first, as it stores the target, settings and staging condition that the other methods
 * use. UpdateValue then asks the providers again each time it is called, while the three update
 * callbacks all lead to StepFollow, which acts in just one of them. Both following and snapping
 * end in LookAt.
 */
#include "src/ui/FollowUpLabel.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/serialize/Reflect.h"
#include "src/staging/StagingBase.h"

#include <algorithm>
#include <limits>

MR_DEFINE_TYPE(FollowUpLabel, m_UpdateType, m_MoveTime, m_TextList, m_SpriteList, m_Staging)

size_t FollowUpLabel::TextCount() const {
    // The shorter list decides, so an index below the count is valid in both. With three texts and
    // two entries, the third text is left alone.
    return m_TextSettingsDataList ? std::min(m_TextList.size(), m_TextSettingsDataList->size()) : 0;
}

size_t FollowUpLabel::SpriteCount() const {
    return m_SpriteSettingsDataList ? std::min(m_SpriteList.size(), m_SpriteSettingsDataList->size()) : 0;
}

void FollowUpLabel::Init(eng::Transform* target, TextSettingsList textSettingsDataList,
                         SpriteSettingsList spriteSettingsDataList, std::function<bool()> playStaging,
                         std::optional<float> moveTime) {
    if (!textSettingsDataList) {
        eng::Log::Warning("FollowUpLabel '{}': Init without text settings; its texts stay as they are",
                          gameObject()->name());
    }
    m_Target = target;
    m_TextSettingsDataList = std::move(textSettingsDataList);
    m_SpriteSettingsDataList = std::move(spriteSettingsDataList);
    m_PlayStaging = std::move(playStaging);
    // Without a given time, the label keeps the smoothing time it already has.
    if (moveTime) m_MoveTime = *moveTime;

    for (size_t i = 0; i < TextCount(); ++i) {
        eng::TextMesh* text = m_TextList[i].get();
        if (!text) continue;
        const TextSettingsData& s = (*m_TextSettingsDataList)[i];
        // Calling an empty std::function throws, hence the check for a missing provider. Only the
        // value provider is asked here; the style providers wait until UpdateValue.
        text->SetText(s.GetValue ? s.GetValue() : std::string());
        if (s.DefaultFontSize) text->SetFontSize(*s.DefaultFontSize);
        if (s.DefaultColor) text->SetColor(s.DefaultColor->ToColor());
        if (s.DefaultOutlineWidth) text->SetOutlineWidth(*s.DefaultOutlineWidth);
        if (s.DefaultOutlineColor) text->SetOutlineColor(s.DefaultOutlineColor->ToColor());
    }
    for (size_t i = 0; i < SpriteCount(); ++i) {
        eng::SpriteRenderer* sprite = m_SpriteList[i].get();
        const SpriteSettingsData& s = (*m_SpriteSettingsDataList)[i];
        if (sprite && s.DefaultColor) sprite->SetColor(s.DefaultColor->ToColor());
    }
    ForceFollowUp();
    // The condition is evaluated only when a staging exists. Init reverts the staging, whereas
    // UpdateValue starts it.
    if (StagingBase* staging = m_Staging.get(); staging && m_PlayStaging && m_PlayStaging()) staging->Revert();
}

void FollowUpLabel::UpdateValue() {
    for (size_t i = 0; i < TextCount(); ++i) {
        eng::TextMesh* text = m_TextList[i].get();
        if (!text) continue;
        const TextSettingsData& s = (*m_TextSettingsDataList)[i];
        text->SetText(s.GetValue ? s.GetValue() : std::string());

        // Each style is resolved in the same order: provider, then default, then no change. If
        // GetFontSize returns none and the default is 4, the size becomes 4; with neither, the
        // text keeps its current size.
        std::optional<float> fontSize = s.GetFontSize ? s.GetFontSize() : std::nullopt;
        if (!fontSize) fontSize = s.DefaultFontSize;
        if (fontSize) text->SetFontSize(*fontSize);
        std::optional<eng::Color32> color = s.GetColor ? s.GetColor() : std::nullopt;
        if (!color) color = s.DefaultColor;
        if (color) text->SetColor(color->ToColor());
        std::optional<float> outlineWidth = s.GetOutlineWidth ? s.GetOutlineWidth() : std::nullopt;
        if (!outlineWidth) outlineWidth = s.DefaultOutlineWidth;
        if (outlineWidth) text->SetOutlineWidth(*outlineWidth);
        std::optional<eng::Color32> outlineColor = s.GetOutlineColor ? s.GetOutlineColor() : std::nullopt;
        if (!outlineColor) outlineColor = s.DefaultOutlineColor;
        if (outlineColor) text->SetOutlineColor(outlineColor->ToColor());

        // Comes after the text and all its styles, so the mesh update covers every change made in
        // this refresh.
        text->ForceMeshUpdate();
    }
    for (size_t i = 0; i < SpriteCount(); ++i) {
        eng::SpriteRenderer* sprite = m_SpriteList[i].get();
        if (!sprite) continue;
        const SpriteSettingsData& s = (*m_SpriteSettingsDataList)[i];
        std::optional<eng::Color32> color = s.GetColor ? s.GetColor() : std::nullopt;
        if (!color) color = s.DefaultColor;
        if (color) sprite->SetColor(color->ToColor());
    }
    if (StagingBase* staging = m_Staging.get(); staging && m_PlayStaging && m_PlayStaging())
        staging->StartStaging();
}

void FollowUpLabel::SetDisplay(bool isDisplay) {
    // Walks the full lists, not TextCount or SpriteCount, so entries without settings are switched
    // as well.
    for (const eng::Ref<eng::TextMesh>& text : m_TextList)
        if (text) text->SetEnabled(isDisplay);
    for (const eng::Ref<eng::SpriteRenderer>& sprite : m_SpriteList)
        if (sprite) sprite->SetEnabled(isDisplay);
}

void FollowUpLabel::ForceFollowUp() {
    // Drops the speed built up by earlier smoothing, which would otherwise carry the label past
    // the target after the snap.
    m_CurrentVelocity = eng::Vector3(0.0f);
    if (const eng::Transform* target = m_Target.get()) transform()->SetPosition(target->position());
    LookAt();
}

void FollowUpLabel::Update() {
    StepFollow(UpdateType::PerFrame, eng::Time::deltaTime());
}

void FollowUpLabel::LateUpdate() {
    StepFollow(UpdateType::AfterFrame, eng::Time::deltaTime());
}

void FollowUpLabel::FixedUpdate() {
    // Physics steps have their own interval, so the smoothing gets the fixed delta instead of the
    // frame's.
    StepFollow(UpdateType::PhysicsStep, eng::Time::fixedDeltaTime());
}

void FollowUpLabel::StepFollow(UpdateType step, float deltaTime) {
    // All three callbacks arrive here, and only the one matching m_UpdateType may move the label;
    // otherwise it would be smoothed several times per frame.
    if (m_UpdateType != step || !m_IsFollowUpActive) return;
    const eng::Transform* target = m_Target.get();
    if (!target) return;
    eng::Transform* self = transform();
    // SmoothDamp reads and updates m_CurrentVelocity, so the speed must persist between calls. The
    // infinite limit means the speed is not capped.
    self->SetPosition(eng::Vec::SmoothDamp(self->position(), target->position(), m_CurrentVelocity, m_MoveTime,
                                           std::numeric_limits<float>::infinity(), deltaTime));
    // Facing is computed from the label's own position, so it follows the move.
    LookAt();
}

void FollowUpLabel::LookAt() {
    const eng::Transform* lookAt = m_LookAtTarget.get();
    if (!lookAt) return;
    eng::Transform* self = transform();
    const eng::Vector3 from = self->position();
    const eng::Vector3 to = lookAt->position();
    // Leaving x at 0 keeps the direction in the y-z plane: from (2, 0, 0) to (5, 3, 4) it is (0,
    // 3, 4). The check below compares a squared length, so 1e-12 stands for a distance of 1e-6.
    const eng::Vector3 d{0.0f, to.y - from.y, to.z - from.z};
    // Straight above, below or level with the target in y and z: no direction to face.
    if (glm::dot(d, d) < 1e-12f) return;
    self->SetRotation(eng::Quat::LookRotation(d, eng::Vec::up));
}
