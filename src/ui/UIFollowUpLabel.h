#pragma once
// UIFollowUpLabel: a piece of canvas text that stays over a moving object of the 3D scene. The target's
// world position is projected through m_Camera; on a screen-space-overlay canvas the label moves to the
// projected pixels, on camera and world canvases to the matching point of the canvas rectangle. It
// follows smoothly at the step chosen by m_UpdateType while IsFollowUpActive, or at once with
// ForceFollowUp. Texts are filled from value providers asked again on every UpdateValue.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Camera;
class Canvas;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

class UIFollowUpLabel : public eng::Component {
    MR_TYPE(UIFollowUpLabel, eng::Component)

    // When the smooth follow step runs.
    enum class UpdateType : int {
        PerFrame = 0,     // every frame
        AfterFrame = 1,   // after all per-frame updates
        PhysicsStep = 2,  // every physics step
    };

    // How one text of the label is filled. The defaults are applied by Init; on a refresh a style is
    // taken from its provider (the default when the provider returns none), and a style without a
    // provider is left as it is.
    class TextSettingsData {
    public:
        TextSettingsData(float defaultFontSize, eng::Color32 defaultColor, float defaultOutLineWidth,
                         eng::Color32 defaultOutlineColor, std::function<std::string()> getValue,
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

        float DefaultFontSize;                              // font size default
        eng::Color32 DefaultColor;                          // text colour default
        float DefaultOutlineWidth;                          // outline width default
        eng::Color32 DefaultOutlineColor;                   // outline colour default
        std::function<std::string()> GetValue;              // the text (none: an empty text)
        std::function<std::optional<float>()> GetFontSize;  // the font size
        std::function<std::optional<eng::Color32>()> GetColor;         // the text colour
        std::function<std::optional<float>()> GetOutlineWidth;         // the outline width
        std::function<std::optional<eng::Color32>()> GetOutlineColor;  // the outline colour
    };

    // The settings list a label keeps (its user may change the entries between refreshes).
    using TextSettingsList = std::shared_ptr<std::vector<TextSettingsData>>;

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // Binds the label to a target and its settings, fills the texts with their values and the four
    // defaults and snaps to the target. moveTime replaces the smoothing time when given.
    void Init(eng::Transform* target, TextSettingsList textSettingsDataList,
              std::optional<float> moveTime = std::nullopt);
    // Refreshes texts and the styles that have providers.
    void UpdateValue();
    // Snaps to the target's projection now.
    void ForceFollowUp();
    // The camera that sees the targets and the canvas the label lives on (its render mode and
    // rectangle are captured now).
    void SetDisplayTarget(eng::Camera* camera, eng::Canvas* canvas);

    // Whether the label eases after its target; off until whoever uses the label turns it on.
    bool IsFollowUpActive() const { return m_IsFollowUpActive; }
    void SetIsFollowUpActive(bool isActive) { m_IsFollowUpActive = isActive; }

    eng::Transform* Target() const { return m_Target.get(); }
    eng::Camera* GetCamera() const { return m_Camera.get(); }
    eng::Canvas* GetCanvas() const { return m_Canvas.get(); }
    // The captured render mode: 0 screen-space overlay, 1 screen-space camera, 2 world space.
    int CanvasRenderMode() const { return m_CanvasRenderMode; }
    const std::vector<eng::Ref<eng::Text>>& TextList() const { return m_TextList; }

private:
    void StepFollow(UpdateType step, float deltaTime);
    // The target's projection as a point of the canvas rectangle; false when it cannot be found.
    bool TryGetCanvasLocalPoint(const eng::Vector3& screen, eng::Vector2& local) const;
    size_t TextCount() const;

    UpdateType m_UpdateType = UpdateType::AfterFrame;
    float m_MoveTime = 0.1f;
    std::vector<eng::Ref<eng::Text>> m_TextList;
    eng::Ref<eng::Camera> m_Camera;
    eng::Ref<eng::Canvas> m_Canvas;
    int m_CanvasRenderMode = 0;
    eng::Ref<eng::RectTransform> m_CanvasRect;
    eng::Ref<eng::Transform> m_Target;
    eng::Vector3 m_CurrentVelocity{0.0f};
    TextSettingsList m_TextSettingsDataList;
    bool m_IsFollowUpActive = false;
};
