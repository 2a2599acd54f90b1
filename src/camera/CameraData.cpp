/*
 * Lists the record's two fields for reflection under their member names.
 */
#include "src/camera/CameraData.h"

#include "engine/serialize/Reflect.h"

namespace CamManager {

MR_DEFINE_RECORD(CameraData, m_Mode, m_VCam)

}  // namespace CamManager
