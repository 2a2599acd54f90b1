/*
 * Registers virtual cameras and brains in two unordered pointer lists and steps the brains once
 * per frame. Each listed component stores its own index in m_RigSlot, with -1 meaning unlisted, so
 * removal needs no search. List order carries no meaning, so choosing the top camera compares
 * priority and activation number instead.
 */
#include "engine/camera/CameraRig.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/app/Engine.h"
#include "engine/core/Time.h"

namespace eng {

MR_REGISTER_SUBSYSTEM(CameraRig, 500)

CameraRig::CameraRig(Engine&) {}

// Components that outlive the rig must read as unlisted, or a later Add would return early on a
// stale slot.
CameraRig::~CameraRig() {
    for (VirtualCamera* v : m_Cameras)
        v->m_RigSlot = -1;
    for (CameraBrain* b : m_Brains)
        b->m_RigSlot = -1;
}

CameraRig* CameraRig::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSubsystem<CameraRig>() : nullptr;
}

void CameraRig::PostLateUpdate() {
    // A brain's events may switch cameras or brains on and off: walk a copy.
    m_Scratch.assign(m_Brains.begin(), m_Brains.end());
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // IsAlive comes first because an earlier brain's events may have destroyed this one; a
    // negative slot means it was removed meanwhile.
    for (CameraBrain* b : m_Scratch)
        if (IsAlive(b) && b->m_RigSlot >= 0) b->ManualUpdate(b->ignoreTimeScale() ? unscaled : scaled);
}

VirtualCamera* CameraRig::TopCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : m_Cameras) {
        if (!best || v->priority() > best->priority() ||
            (v->priority() == best->priority() && v->activationOrder() > best->activationOrder()))
            best = v;
    }
    return best;
}

void CameraRig::Add(VirtualCamera* vcam) {
    // Numbered before the slot check, so adding a listed camera again still makes it the newest.
    vcam->m_ActivationOrder = ++m_Activations;
    if (vcam->m_RigSlot >= 0) return;
    vcam->m_RigSlot = static_cast<int32_t>(m_Cameras.size());
    m_Cameras.push_back(vcam);
}

void CameraRig::Remove(VirtualCamera* vcam) {
    const int32_t slot = vcam->m_RigSlot;
    if (slot < 0 || slot >= static_cast<int32_t>(m_Cameras.size()) ||
        m_Cameras[static_cast<size_t>(slot)] != vcam)
        return;
    // The last entry fills the gap: removing slot 0 of three moves slot 2's camera to 0.
    VirtualCamera* last = m_Cameras.back();
    m_Cameras[static_cast<size_t>(slot)] = last;
    last->m_RigSlot = slot;
    m_Cameras.pop_back();
    vcam->m_RigSlot = -1;
}

void CameraRig::Add(CameraBrain* brain) {
    if (brain->m_RigSlot >= 0) return;
    brain->m_RigSlot = static_cast<int32_t>(m_Brains.size());
    m_Brains.push_back(brain);
}

void CameraRig::Remove(CameraBrain* brain) {
    const int32_t slot = brain->m_RigSlot;
    if (slot < 0 || slot >= static_cast<int32_t>(m_Brains.size()) ||
        m_Brains[static_cast<size_t>(slot)] != brain)
        return;
    CameraBrain* last = m_Brains.back();
    m_Brains[static_cast<size_t>(slot)] = last;
    last->m_RigSlot = slot;
    m_Brains.pop_back();
    // Must come last: when the brain is itself the last entry, the line above has just rewritten
    // its slot.
    brain->m_RigSlot = -1;
}

}  // namespace eng
