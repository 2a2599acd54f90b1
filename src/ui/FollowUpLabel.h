#pragma once
// FollowUpLabel: a small piece of world text (and sprites) that stays attached to a moving object. Its
// user hands it a target and one settings entry per text (and per sprite): value providers that are
// asked again on every UpdateValue, with optional defaults. The label follows the target smoothly at
// the step chosen by m_UpdateType while IsFollowUpActive, or at once with ForceFollowUp, and tilts about
// the horizontal axis to face its look-at transform (it never turns sideways).
//
//   FollowUpLabel* label = nullptr;
//   if (FollowUpLabelManager::Instance()->TryGetLabel(label)) {
//       auto texts = std::make_shared<std::vector<FollowUpLabel::TextSettingsData>>();
//       texts->emplace_back([unit] { return std::to_string(unit->Hp()); });
//       label->Init(unit->transform(), texts);
//       label->SetIsFollowUpActive(true);
//   }
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace eng
class StagingBase;

class FollowUpLabel : public eng::Component {
    MR_TYPE(FollowUpLabel, eng::Component)

    // When the smooth follow step runs.
    enum class UpdateType : int {
        PerFrame = 0,     // every frame
        AfterFrame = 1,   // after all per-frame updates
        PhysicsStep = 2,  // every physics step
    };

    // How one text of the label is filled: the providers are asked on every refresh; a style whose
    // provider is missing or returns none falls back to its default (when it has one).
    class TextSettingsData {
    public:
        TextSettingsData(std::function<std::string()> getValue, std::optional<float> defaultFontSize = std::nullopt,
                         std::optional<eng::Color32> defaultColor = std::nullopt,
                         std::optional<float> defaultOutLineWidth = std::nullopt,
                         std::optional<eng::Color32> defaultOutlineColor = std::nullopt,
                         std::function<std::optional<float>()> getFontSize = nullptr,
                         std::function<std::optional<eng::Color32>()> getColor = nullptr,
                         std::function<std::optional<float>()> getOutlineWidth = nullptr,
                         std::function<std::optional<eng::Color32>()> getOutlineColor = nullptr)
            : DefaultFontSize(defaultFontSize),
              DefaultColor(defaultColor),
              DefaultOutlineWidth(defaultOutLineWidth),
              DefaultOutlineColor(defaultOutlineColor),
              GetValue(std::move(getValue)),
              GetFontSize(std::move(getFontSize)),
              GetColor(std::move(getColor)),
              GetOutlineWidth(std::move(getOutlineWidth)),
              GetOutlineColor(std::move(getOutlineColor)) {}

        std::optional<float> DefaultFontSize;               // font size when no provider value is available
        std::optional<eng::Color32> DefaultColor;           // text colour default
        std::optional<float> DefaultOutlineWidth;           // outline width default
        std::optional<eng::Color32> DefaultOutlineColor;    // outline colour default
        std::function<std::string()> GetValue;              // the text (none: an empty text)
        std::function<std::optional<float>()> GetFontSize;  // the font size
        std::function<std::optional<eng::Color32>()> GetColor;         // the text colour
        std::function<std::optional<float>()> GetOutlineWidth;         // the outline width
        std::function<std::optional<eng::Color32>()> GetOutlineColor;  // the outline colour
    };

    // How one sprite of the label is coloured.
    class SpriteSettingsData {
    public:
        explicit SpriteSettingsData(std::optional<eng::Color32> defaultSpriteColor = std::nullopt,
                                    std::function<std::optional<eng::Color32>()> getSpriteColor = nullptr)
            : DefaultColor(defaultSpriteColor), GetColor(std::move(getSpriteColor)) {}

        std::optional<eng::Color32> DefaultColor;               // colour default
        std::function<std::optional<eng::Color32>()> GetColor;  // the colour
    };

    // The settings lists a label keeps (its user may change the entries between refreshes).
    using TextSettingsList = std::shared_ptr<std::vector<TextSettingsData>>;
    using SpriteSettingsList = std::shared_ptr<std::vector<SpriteSettingsData>>;

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // Binds the label to a target and its settings, fills the texts with their values and defaults,
    // colours the sprites with their defaults, snaps to the target and, when playStaging says so,
    // reverts the label's staging. moveTime replaces the smoothing time when given.
    void Init(eng::Transform* target, TextSettingsList textSettingsDataList,
              SpriteSettingsList spriteSettingsDataList = nullptr, std::function<bool()> playStaging = nullptr,
              std::optional<float> moveTime = std::nullopt);
    // Refreshes texts, styles and sprite colours from the providers; may start the staging.
    void UpdateValue();
    // Snaps to the target now (and faces the look-at transform).
    void ForceFollowUp();
    // What the label faces.
    void SetLookAtTarget(eng::Transform* lookAtTarget) { m_LookAtTarget = lookAtTarget; }
    // Shows or hides every text and sprite; the label stays active and keeps following.
    void SetDisplay(bool isDisplay);

    // Whether the label eases after its target; off until whoever uses the label turns it on.
    bool IsFollowUpActive() const { return m_IsFollowUpActive; }
    void SetIsFollowUpActive(bool isActive) { m_IsFollowUpActive = isActive; }

    eng::Transform* Target() const { return m_Target.get(); }
    eng::Transform* LookAtTarget() const { return m_LookAtTarget.get(); }
    float MoveTime() const { return m_MoveTime; }
    const std::vector<eng::Ref<eng::TextMesh>>& TextList() const { return m_TextList; }
    const std::vector<eng::Ref<eng::SpriteRenderer>>& SpriteList() const { return m_SpriteList; }

private:
    void StepFollow(UpdateType step, float deltaTime);
    void LookAt();
    size_t TextCount() const;
    size_t SpriteCount() const;

    UpdateType m_UpdateType = UpdateType::AfterFrame;
    float m_MoveTime = 0.1f;
    std::vector<eng::Ref<eng::TextMesh>> m_TextList;
    std::vector<eng::Ref<eng::SpriteRenderer>> m_SpriteList;
    eng::Ref<StagingBase> m_Staging;
    eng::Ref<eng::Transform> m_LookAtTarget;
    eng::Ref<eng::Transform> m_Target;
    eng::Vector3 m_CurrentVelocity{0.0f};
    TextSettingsList m_TextSettingsDataList;
    SpriteSettingsList m_SpriteSettingsDataList;
    std::function<bool()> m_PlayStaging;
    bool m_IsFollowUpActive = false;
};
