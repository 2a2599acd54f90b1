#pragma once
// CameraExt::CameraSwingX: moves a virtual camera sideways, along the x axis of a reference transform's
// rotation, between a left offset (value 0) and a right offset (value 1), without touching its aim.
// Meant for events wired in the scene.
#include "engine/camera/VirtualCameraExtension.h"

namespace CameraExt {

class CameraSwingX : public eng::VirtualCameraExtension {
    MR_TYPE(CameraSwingX, eng::VirtualCameraExtension)

    // At the Finalize stage: adds the sideways offset to the state's position correction.
    void PostPipelineStageCallback(eng::VirtualCamera& vcam, eng::CameraStage stage, eng::CameraState& state,
                                   float deltaTime) override;

    // Sets the swing value, clamped to 0..1.
    void SetValue(float value);
    // The current swing value (0.5 after construction).
    float Value() const { return m_Value; }

private:
    eng::Ref<eng::Transform> m_RotReference;
    float m_LeftPosX = 0.0f;
    float m_RightPosX = 0.0f;
    float m_Value = 0.5f;
};

}  // namespace CameraExt
