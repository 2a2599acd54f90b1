/*
 * Switches views by rewriting camera priorities and the brain's default blend; the brain does the
 * moving. Registration and switching share one vector of entries, and lookups by mode go through
 * TryGetCameraData, which passes over entries whose camera is null. Both SetMode overloads go
 * through TrySetMode and touch the blend only when it succeeds.
 */
#include "src/camera/CameraManager.h"

#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"

namespace CamManager {

MR_DEFINE_TYPE(CameraManager, m_DefaultMode, m_Camera, m_CameraDataList)

void CameraManager::Awake() {
    SingletonComponent::Awake();
    // Must be read before the cut below overwrites it. Without a brain the members keep their
    // initial values, EaseInOut over 2 seconds.
    if (eng::CameraBrain* brain = m_Camera.get()) {
        m_DefaultBlendStyle = brain->defaultBlend().m_Style;
        m_DefaultBlandTime = brain->defaultBlend().m_Time;
    }
    SetBlend(eng::CameraBlendDefinition::Style::Cut, 0.0f);
    SetMode(m_DefaultMode);
    if (eng::CameraBrain* brain = m_Camera.get()) {
        brain->CameraCutEvent.Add(this, &CameraManager::InitCallback);
        m_CutSubscription = brain;
    }
}

void CameraManager::OnDestroy() {
    // The brain may outlive this manager (a duplicate, a scene change): it must not call back into it.
    if (eng::CameraBrain* brain = m_CutSubscription.get())
        brain->CameraCutEvent.Remove(this, &CameraManager::InitCallback);
    m_CutSubscription = nullptr;
}

// Runs once: it unsubscribes itself, so later cuts no longer replace a blend chosen through
// SetMode. Clearing m_CutSubscription leaves OnDestroy nothing to remove.
void CameraManager::InitCallback(eng::CameraBrain* brain) {
    SetBlend(m_DefaultBlendStyle, m_DefaultBlandTime);
    if (brain) brain->CameraCutEvent.Remove(this, &CameraManager::InitCallback);
    m_CutSubscription = nullptr;
}

void CameraManager::SetBlend(eng::CameraBlendDefinition::Style blendStyle, float blendTime) {
    if (eng::CameraBrain* brain = m_Camera.get())
        brain->SetDefaultBlend(eng::CameraBlendDefinition(blendStyle, blendTime));
}

// The result points into m_CameraDataList and holds only until an entry is added or erased.
const CameraData* CameraManager::TryGetCameraData(CameraMode cameraMode) const {
    for (const CameraData& d : m_CameraDataList)
        if (d.Mode() == cameraMode && d.VCam()) return &d;
    return nullptr;
}

bool CameraManager::TrySetMode(CameraMode cameraMode) {
    const CameraData* data = TryGetCameraData(cameraMode);
    if (!data) return false;
    m_CurrentCameraMode = cameraMode;
    m_CurrentVirtualCamera = data->VCam();
    // The chosen camera is in this list too, so it is raised after the loop; raised before, it
    // would end at 0 with the rest.
    for (const CameraData& d : m_CameraDataList)
        if (eng::VirtualCamera* v = d.VCam()) v->SetPriority(NEGATIVE_PRIORITY);
    m_CurrentVirtualCamera->SetPriority(ACTIVE_PRIORITY);
    return true;
}

void CameraManager::SetMode(CameraMode cameraMode) {
    if (TrySetMode(cameraMode)) SetBlend(m_DefaultBlendStyle, m_DefaultBlandTime);
}

void CameraManager::SetMode(CameraMode cameraMode, eng::CameraBlendDefinition::Style blendStyle,
                            float blendTime) {
    if (TrySetMode(cameraMode)) SetBlend(blendStyle, blendTime);
}

bool CameraManager::TryAddVCam(CameraMode cameraMode, eng::VirtualCamera* vCam, bool isForce) {
    if (const CameraData* existing = TryGetCameraData(cameraMode)) {
        if (!isForce) return false;
        existing->VCam()->SetPriority(NEGATIVE_PRIORITY);
        // Subtracting data() turns the pointer into an index: the third entry gives 2. The
        // priority is dropped before this, because after the erase the pointer no longer refers to
        // that entry. The new camera's priority is not set here; TrySetMode does that.
        m_CameraDataList.erase(m_CameraDataList.begin() + (existing - m_CameraDataList.data()));
    }
    m_CameraDataList.emplace_back(cameraMode, vCam);
    return true;
}

bool CameraManager::TryAddVCam(CameraMode cameraMode, const CameraList& cameraList, bool isForce) {
    eng::VirtualCamera* vCam = nullptr;
    cameraList.TryGetCamera(cameraMode, vCam);
    return TryAddVCam(cameraMode, vCam, isForce);
}

// Entries added before a refusal stay registered. Without isForce, a second live entry for one
// mode in the same list is refused too.
bool CameraManager::TryAddVCamList(const CameraList& cameraList, bool isForce) {
    for (const CameraData& d : cameraList.CameraDataList())
        if (!TryAddVCam(d.Mode(), d.VCam(), isForce)) return false;
    return true;
}

bool CameraManager::TryGetVCam(CameraMode cameraMode, eng::VirtualCamera*& vCam) const {
    const CameraData* data = TryGetCameraData(cameraMode);
    vCam = data ? data->VCam() : nullptr;
    return data != nullptr;
}

eng::Camera* CameraManager::OutputCamera() const {
    eng::CameraBrain* brain = m_Camera.get();
    return brain ? brain->OutputCamera() : nullptr;
}

}  // namespace CamManager
