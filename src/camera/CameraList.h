#pragma once
// CamManager::CameraList: an editor-set list of virtual cameras by camera mode (a stage's cameras),
// handed to the camera manager for registration.
#include "src/camera/CameraData.h"

#include <utility>
#include <vector>

namespace CamManager {

class CameraList {
    MR_RECORD(CameraList)

    CameraList() = default;
    // A list made in code.
    explicit CameraList(std::vector<CameraData> cameraDataList)
        : m_CameraDataList(std::move(cameraDataList)) {}

    // The entries in list order.
    const std::vector<CameraData>& CameraDataList() const { return m_CameraDataList; }

    // Finds the first entry registered for cameraMode. False (vCam null) if there is none; vCam is also null
    // when that entry's camera was destroyed.
    bool TryGetCamera(CameraMode cameraMode, eng::VirtualCamera*& vCam) const;

private:
    std::vector<CameraData> m_CameraDataList;
};

}  // namespace CamManager
