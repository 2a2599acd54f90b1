/*
 * Keeps canvas text over a scene object by projecting the object's position and moving the label
 * there. SetDisplayTarget should come before Init, because Init ends with a snap that needs the
 * camera. After that, the engine's update callbacks feed StepFollow for smooth movement, while
 * UpdateValue refreshes the texts separately. Both ways of moving choose between screen pixels and
 * canvas coordinates by the captured render mode.
 */
#include "src/ui/UIFollowUpLabel.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>

MR_DEFINE_TYPE(UIFollowUpLabel, m_UpdateType, m_MoveTime, m_TextList)

namespace {
constexpr int kOverlay = static_cast<int>(eng::Canvas::RenderMode::ScreenSpaceOverlay);
constexpr int kCamera = static_cast<int>(eng::Canvas::RenderMode::ScreenSpaceCamera);
constexpr int kWorld = static_cast<int>(eng::Canvas::RenderMode::WorldSpace);
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
}  // namespace

// Pairs texts with settings by index and stops at the shorter list: three texts with two settings
// give 2, and the third text is left alone. A null settings list gives 0, which keeps the loops in
// Init and UpdateValue from dereferencing it.
size_t UIFollowUpLabel::TextCount() const {
    return m_TextSettingsDataList ? std::min(m_TextList.size(), m_TextSettingsDataList->size()) : 0;
}

void UIFollowUpLabel::SetDisplayTarget(eng::Camera* camera, eng::Canvas* canvas) {
    m_Camera = camera;
    m_Canvas = canvas;
    // The mode is a snapshot: if the canvas changes its render mode later, this must be called
    // again. A null canvas counts as overlay, which needs no canvas rectangle.
    m_CanvasRenderMode = canvas ? static_cast<int>(canvas->renderMode()) : kOverlay;
    m_CanvasRect = canvas ? canvas->rectTransform() : nullptr;
}

void UIFollowUpLabel::Init(eng::Transform* target, TextSettingsList textSettingsDataList,
                           std::optional<float> moveTime) {
    if (!textSettingsDataList) {
        eng::Log::Warning("UIFollowUpLabel '{}': Init without text settings; its texts stay as they are",
                          gameObject()->name());
    }
    m_Target = target;
    // A null list also replaces the old one, so later UpdateValue calls change no text until Init
    // gets a new list.
    m_TextSettingsDataList = std::move(textSettingsDataList);
    if (moveTime) m_MoveTime = *moveTime;
    for (size_t i = 0; i < TextCount(); ++i) {
        eng::Text* text = m_TextList[i].get();
        if (!text) continue;
        const TextSettingsData& s = (*m_TextSettingsDataList)[i];
        text->SetText(s.GetValue ? s.GetValue() : std::string());
        // Only the defaults are applied here; the style providers are first asked in UpdateValue.
        text->SetFontSize(s.DefaultFontSize);
        text->SetColor(s.DefaultColor.ToColor());
        text->SetOutlineWidth(s.DefaultOutlineWidth);
        text->SetOutlineColor(s.DefaultOutlineColor.ToColor());
    }
    ForceFollowUp();
}

void UIFollowUpLabel::UpdateValue() {
    for (size_t i = 0; i < TextCount(); ++i) {
        eng::Text* text = m_TextList[i].get();
        if (!text) continue;
        const TextSettingsData& s = (*m_TextSettingsDataList)[i];
        text->SetText(s.GetValue ? s.GetValue() : std::string());
        if (s.GetFontSize) text->SetFontSize(s.GetFontSize().value_or(s.DefaultFontSize));
        if (s.GetColor) text->SetColor(s.GetColor().value_or(s.DefaultColor).ToColor());
        if (s.GetOutlineWidth) text->SetOutlineWidth(s.GetOutlineWidth().value_or(s.DefaultOutlineWidth));
        if (s.GetOutlineColor) text->SetOutlineColor(s.GetOutlineColor().value_or(s.DefaultOutlineColor).ToColor());
        text->ForceMeshUpdate();
    }
}

bool UIFollowUpLabel::TryGetCanvasLocalPoint(const eng::Vector3& screen, eng::Vector2& local) const {
    const eng::RectTransform* rect = m_CanvasRect.get();
    const eng::Canvas* canvas = m_Canvas.get();
    if (!rect || !canvas) return false;
    // The canvas's own camera turns the screen point into a local one, whereas m_Camera, which
    // sees the target, produced that point. The two may differ.
    return eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y},
                                                                         canvas->worldCamera(), local);
}

void UIFollowUpLabel::ForceFollowUp() {
    const eng::Camera* camera = m_Camera.get();
    const eng::Transform* target = m_Target.get();
    if (!camera || !target) return;
    const eng::Vector3 screen = camera->WorldToScreenPoint(target->position());
    if (m_CanvasRenderMode == kOverlay) {
        // Drops the speed left from smooth following, so the next SmoothDamp starts at rest from
        // the snapped position.
        m_CurrentVelocity = eng::Vector3(0.0f);
        transform()->SetPosition(screen);
    } else if (m_CanvasRenderMode == kCamera || m_CanvasRenderMode == kWorld) {
        eng::Vector2 local;
        if (TryGetCanvasLocalPoint(screen, local)) transform()->SetLocalPosition({local.x, local.y, 0.0f});
    }
}

void UIFollowUpLabel::Update() {
    StepFollow(UpdateType::PerFrame, eng::Time::deltaTime());
}

void UIFollowUpLabel::LateUpdate() {
    StepFollow(UpdateType::AfterFrame, eng::Time::deltaTime());
}

void UIFollowUpLabel::FixedUpdate() {
    // Physics steps have their own length, so the smoothing gets the fixed delta here and not the
    // frame's.
    StepFollow(UpdateType::PhysicsStep, eng::Time::fixedDeltaTime());
}

void UIFollowUpLabel::StepFollow(UpdateType step, float deltaTime) {
    // All three callbacks arrive here, but only the one matching m_UpdateType goes on, so the
    // label is not moved twice in a frame by different callbacks. With the default AfterFrame that
    // is LateUpdate.
    if (m_UpdateType != step || !m_IsFollowUpActive) return;
    const eng::Camera* camera = m_Camera.get();
    const eng::Transform* target = m_Target.get();
    if (!camera || !target) return;
    const eng::Vector3 screen = camera->WorldToScreenPoint(target->position());
    eng::Transform* self = transform();
    if (m_CanvasRenderMode == kOverlay) {
        // SmoothDamp reads and updates m_CurrentVelocity, so the speed must survive between steps.
        // It is in screen pixels here and in canvas units in the branch below.
        self->SetPosition(eng::Vec::SmoothDamp(self->position(), {screen.x, screen.y, 0.0f}, m_CurrentVelocity,
                                               m_MoveTime, kNoSpeedLimit, deltaTime));
    } else if (m_CanvasRenderMode == kCamera || m_CanvasRenderMode == kWorld) {
        eng::Vector2 local;
        // When the point cannot be found, the label keeps its place and its speed for this step.
        if (!TryGetCanvasLocalPoint(screen, local)) return;
        self->SetLocalPosition(eng::Vec::SmoothDamp(self->localPosition(), {local.x, local.y, 0.0f},
                                                    m_CurrentVelocity, m_MoveTime, kNoSpeedLimit, deltaTime));
    }
}
