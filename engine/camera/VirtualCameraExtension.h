#pragma once
// eng::VirtualCameraExtension: the base of components that add to a virtual camera's pipeline. Put one
// on the virtual camera's object; while it is enabled, the camera calls its hook after every stage of
// each update, with the state built so far. Extensions usually add to the state's position correction
// at the Finalize stage, which moves the camera without disturbing its damping or aim.
//
//   class Lift : public eng::VirtualCameraExtension {
//       MR_TYPE(Lift, eng::VirtualCameraExtension)
//       void PostPipelineStageCallback(eng::VirtualCamera&, eng::CameraStage stage, eng::CameraState& s,
//                                      float) override {
//           if (stage == eng::CameraStage::Finalize) s.PositionCorrection += eng::Vector3(0, 1, 0);
//       }
//   };
#include "engine/camera/CameraStage.h"
#include "engine/core/Component.h"

namespace eng {

class VirtualCamera;
struct CameraState;

class VirtualCameraExtension : public Component {
    MR_TYPE(VirtualCameraExtension, Component)

    // The virtual camera on the same object, or null.
    VirtualCamera* virtualCamera() const;

    // Called after each stage of the camera's update. `deltaTime` is negative on a camera's first
    // update after it went live (no damping history).
    virtual void PostPipelineStageCallback(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                           float deltaTime) = 0;
};

}  // namespace eng
