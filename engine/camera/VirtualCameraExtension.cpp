/*
 * Finds the extension's camera by a component lookup on every call, keeping no pointer.
 */
#include "engine/camera/VirtualCameraExtension.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(VirtualCameraExtension)

VirtualCamera* VirtualCameraExtension::virtualCamera() const {
    return GetComponent<VirtualCamera>();
}

}  // namespace eng
