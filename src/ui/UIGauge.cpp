/*
 * Keeps a gauge placed over a projected world point. The three engine callbacks all go through
 * StepFollow, which lets only the one matching m_UpdateType move the gauge. Setters reposition it
 * at once if following is on, so a change does not wait for the next step.
 */
#include "src/ui/UIGauge.h"

#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Image.h"

MR_DEFINE_TYPE(UIGauge, m_Camera, m_Bar, m_FollowUpTarget, m_UpdateType)

void UIGauge::Awake() {
    if (eng::Image* bar = m_Bar.get()) bar->SetFillAmount(0.0f);
}

void UIGauge::Update() {
    StepFollow(UpdateType::PerFrame);
}

void UIGauge::LateUpdate() {
    StepFollow(UpdateType::AfterFrame);
}

void UIGauge::FixedUpdate() {
    StepFollow(UpdateType::PhysicsStep);
}

void UIGauge::StepFollow(UpdateType step) {
    if (m_UpdateType == step && m_IsFollowActive) Follow();
}

void UIGauge::SetValue(float value) {
    if (eng::Image* bar = m_Bar.get()) bar->SetFillAmount(value);
}

void UIGauge::SetCamera(eng::Camera* camera) {
    m_Camera = camera;
    FollowIfReady();
}

void UIGauge::SetTarget(eng::Transform* target) {
    m_FollowUpTarget = target;
    FollowIfReady();
}

void UIGauge::SetUpdateType(UpdateType updateType) {
    m_UpdateType = updateType;
    FollowIfReady();
}

void UIGauge::SetFollowActive(bool isActive) {
    // With the camera or target missing, a request to stop is ignored as well as one to start, and
    // the flag keeps its value.
    if (!m_Camera || !m_FollowUpTarget) return;
    m_IsFollowActive = isActive;
    if (isActive) Follow();
}

void UIGauge::FollowIfReady() {
    if (m_IsFollowActive && m_Camera && m_FollowUpTarget) Follow();
}

// A target projected to (400, 300, 12) puts a gauge whose z is 0 at (400, 300, 0); the projected
// depth is discarded.
void UIGauge::Follow() {
    const eng::Camera* camera = m_Camera.get();
    const eng::Transform* target = m_FollowUpTarget.get();
    if (!camera || !target) return;
    eng::Vector3 screen = camera->WorldToScreenPoint(target->position());
    eng::Vector3 own = transform()->position();
    transform()->SetPosition({screen.x, screen.y, own.z});
}
