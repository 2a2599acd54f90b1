/*
 * Turns a 0..1 value into a sideways position correction, computed afresh in each Finalize
 * callback from the last value set.
 */
#include "src/camera/CameraSwingX.h"

#include "engine/camera/CameraState.h"
#include "engine/serialize/Reflect.h"

namespace CameraExt {

MR_DEFINE_TYPE(CameraSwingX, m_RotReference, m_LeftPosX, m_RightPosX)

void CameraSwingX::PostPipelineStageCallback(eng::VirtualCamera&, eng::CameraStage stage,
                                             eng::CameraState& state, float) {
    if (stage != eng::CameraStage::Finalize) return;
    eng::Transform* reference = m_RotReference.get();
    if (!reference) return;
    // With offsets -2 and 2, a value of 0.75 gives -2 + 4 * 0.75 = 1.
    const float x = m_LeftPosX + (m_RightPosX - m_LeftPosX) * m_Value;
    // Added rather than assigned, so corrections already in the state survive.
    state.PositionCorrection += reference->rotation() * eng::Vector3(x, 0.0f, 0.0f);
}

void CameraSwingX::SetValue(float value) {
    m_Value = eng::Mathf::Clamp01(value);
}

}  // namespace CameraExt
