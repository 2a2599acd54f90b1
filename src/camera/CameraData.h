#pragma once
// CamManager::CameraData: one registration of the camera manager: the virtual camera that serves a
// camera mode. Editor-set inside camera lists.
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "src/camera/CameraMode.h"

namespace CamManager {

class CameraData {
    MR_RECORD(CameraData)

    CameraData() = default;
    CameraData(CameraMode cameraMode, eng::VirtualCamera* vCam) : m_Mode(cameraMode), m_VCam(vCam) {}

    // The mode served.
    CameraMode Mode() const { return m_Mode; }
    // The virtual camera (null when none was given or it has been destroyed).
    eng::VirtualCamera* VCam() const { return m_VCam.get(); }

private:
    CameraMode m_Mode = CameraMode::Run;
    eng::Ref<eng::VirtualCamera> m_VCam;
};

}  // namespace CamManager
