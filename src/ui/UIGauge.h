#pragma once
// UIGauge: the level gauge of the game screen. Its bar (a filled image) shows the progress towards the
// player group's next evolution step, and the gauge floats over a point of the group: at the step
// chosen by m_UpdateType it projects its target's world position through m_Camera and moves there on
// its (screen-space overlay) canvas, keeping its own z.
//
//   gauge->SetTarget(group->LevelGaugePoint());
//   gauge->SetCamera(cameraManager->OutputCamera());
//   gauge->SetFollowActive(true);       // only takes once both are set
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class Image;
class Transform;
}  // namespace eng

class UIGauge : public eng::Component {
    MR_TYPE(UIGauge, eng::Component)

    // When the gauge follows its target.
    enum class UpdateType : int {
        PerFrame = 0,     // every frame
        AfterFrame = 1,   // after all per-frame updates
        PhysicsStep = 2,  // every physics step
    };

    // The bar starts empty.
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // The bar's fill amount (0..1).
    void SetValue(float value);
    // The camera that sees the target; follows at once when following.
    void SetCamera(eng::Camera* camera);
    // The world point the gauge floats over; follows at once when following.
    void SetTarget(eng::Transform* target);
    // The step the gauge follows in; follows at once when following.
    void SetUpdateType(UpdateType updateType);
    // Starts or stops following; ignored until both the camera and the target are set. Starting
    // follows at once.
    void SetFollowActive(bool isActive);
    // Moves the gauge over the projected target now.
    void Follow();

    // The gauge follows its target.
    bool IsFollowActive() const { return m_IsFollowActive; }
    eng::Camera* GetCamera() const { return m_Camera.get(); }
    eng::Transform* Target() const { return m_FollowUpTarget.get(); }
    eng::Image* Bar() const { return m_Bar.get(); }
    UpdateType GetUpdateType() const { return m_UpdateType; }

private:
    void FollowIfReady();
    void StepFollow(UpdateType step);

    eng::Ref<eng::Camera> m_Camera;
    eng::Ref<eng::Image> m_Bar;
    eng::Ref<eng::Transform> m_FollowUpTarget;
    UpdateType m_UpdateType = UpdateType::AfterFrame;
    bool m_IsFollowActive = false;
};
