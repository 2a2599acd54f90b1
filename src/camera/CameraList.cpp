/*
 * Searches the entries front to back, so the first of two entries with the same mode wins, even
 * when its camera has gone.
 */
#include "src/camera/CameraList.h"

#include "engine/serialize/Reflect.h"

namespace CamManager {

MR_DEFINE_RECORD(CameraList, m_CameraDataList)

bool CameraList::TryGetCamera(CameraMode cameraMode, eng::VirtualCamera*& vCam) const {
    for (const CameraData& d : m_CameraDataList) {
        if (d.Mode() == cameraMode) {
            vCam = d.VCam();
            return true;
        }
    }
    vCam = nullptr;
    return false;
}

}  // namespace CamManager
