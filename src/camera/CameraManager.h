#pragma once
// CamManager::CameraManager: the scene's registry of which virtual camera serves which camera mode,
// and the switch between modes. Switching gives the mode's camera priority 1 and every other
// registered camera priority 0; the camera brain on the real camera then blends to it after LateUpdate
// with the blend chosen for the switch. The game never moves the real camera itself.
//
// On creation the manager remembers the brain's default blend, sets it to a cut so that the first view
// appears at once, and selects its default mode; the remembered blend comes back with the first
// successful mode switch or the brain's first camera cut, whichever comes first.
//
//   auto* cm = CameraManager::Instance();
//   if (cm) cm->SetMode(CameraMode::Goal, eng::CameraBlendDefinition::Style::EaseOut, 1.5f);
#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "src/common/SingletonComponent.h"
#include "src/camera/CameraData.h"
#include "src/camera/CameraList.h"
#include "src/camera/CameraMode.h"

#include <vector>

namespace eng {
class Camera;
}

namespace CamManager {

class CameraManager : public SingletonComponent<CameraManager> {
    MR_TYPE(CameraManager, SingletonComponent<CameraManager>)

    // Priority of the current virtual camera.
    static constexpr int ACTIVE_PRIORITY = 1;
    // Priority of every other registered virtual camera.
    static constexpr int NEGATIVE_PRIORITY = 0;

    // On creation: registers, remembers the brain's blend, cuts, selects the default mode (see above).
    void Awake() override;
    // Stops waiting for the brain's first cut.
    void OnDestroy() override;

    // ---- Registration ----
    // Registers vCam for a mode. When the mode has a camera already: false without isForce; with it,
    // the old camera drops to priority 0 and its entry is replaced. A null vCam is recorded but never
    // found.
    bool TryAddVCam(CameraMode cameraMode, eng::VirtualCamera* vCam, bool isForce);
    // The same with the list's camera for that mode.
    bool TryAddVCam(CameraMode cameraMode, const CameraList& cameraList, bool isForce);
    // Registers every entry of the list in order; stops at, and returns false on, the first refusal.
    bool TryAddVCamList(const CameraList& cameraList, bool isForce);
    // The live camera registered first for a mode.
    bool TryGetVCam(CameraMode cameraMode, eng::VirtualCamera*& vCam) const;

    // ---- Mode ----
    // Selects a mode with the remembered default blend; an unregistered mode changes nothing.
    void SetMode(CameraMode cameraMode);
    // Selects a mode with the given blend; an unregistered mode changes nothing (not even the blend).
    void SetMode(CameraMode cameraMode, eng::CameraBlendDefinition::Style blendStyle, float blendTime);

    // The mode last selected successfully.
    CameraMode CurrentCameraMode() const { return m_CurrentCameraMode; }
    // The camera of that mode (null when none was selected or it has gone).
    eng::VirtualCamera* CurrentVirtualCamera() const { return m_CurrentVirtualCamera.get(); }
    // The real camera the brain places (null without a brain or a camera on its object).
    eng::Camera* OutputCamera() const;

    // ---- Extensions of registered cameras ----
    // The component T on the mode's camera object (null when the mode is not registered or lacks it).
    template <class T>
    T* GetExtension(CameraMode cameraMode) const {
        eng::VirtualCamera* vCam = nullptr;
        if (!TryGetVCam(cameraMode, vCam)) return nullptr;
        return vCam->GetComponent<T>();
    }
    // The same for the current mode.
    template <class T>
    T* GetCurrentVirtualCameraExtension() const {
        return GetExtension<T>(m_CurrentCameraMode);
    }
    // extension = GetExtension<T>(cameraMode); true when there is one.
    template <class T>
    bool TryGetExtension(CameraMode cameraMode, T*& extension) const {
        extension = GetExtension<T>(cameraMode);
        return extension != nullptr;
    }
    // The same for the current mode.
    template <class T>
    bool TryGetCurrentVirtualCameraExtension(T*& extension) const {
        return TryGetExtension<T>(m_CurrentCameraMode, extension);
    }

private:
    bool TrySetMode(CameraMode cameraMode);
    const CameraData* TryGetCameraData(CameraMode cameraMode) const;
    void SetBlend(eng::CameraBlendDefinition::Style blendStyle, float blendTime);
    void InitCallback(eng::CameraBrain* brain);

    CameraMode m_DefaultMode = CameraMode::Run;
    eng::Ref<eng::CameraBrain> m_Camera;
    std::vector<CameraData> m_CameraDataList;
    eng::CameraBlendDefinition::Style m_DefaultBlendStyle = eng::CameraBlendDefinition::Style::EaseInOut;
    float m_DefaultBlandTime = 2.0f;
    CameraMode m_CurrentCameraMode = CameraMode::Run;
    eng::Ref<eng::VirtualCamera> m_CurrentVirtualCamera;
    eng::Ref<eng::CameraBrain> m_CutSubscription;  // the brain InitCallback waits on, until it has run
};

}  // namespace CamManager
