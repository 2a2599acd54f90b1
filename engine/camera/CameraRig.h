#pragma once
// eng::CameraRig: the engine module of the virtual cameras. It keeps the active virtual cameras and
// the camera brains and, after every LateUpdate of the frame, lets each brain pick its camera, update
// the live cameras and place the real camera.
#include "engine/core/Subsystem.h"

#include <cstdint>
#include <vector>

namespace eng {

class CameraBrain;
class Engine;
class VirtualCamera;

class CameraRig : public Subsystem {
public:
    // Made by the engine at start-up (one per engine).
    explicit CameraRig(Engine& engine);
    ~CameraRig() override;

    // Updates every enabled brain.
    void PostLateUpdate() override;

    // The module of the running engine, or null when no engine runs.
    static CameraRig* Current();

    // The active virtual camera of highest priority (ties: the most recently activated), or null.
    VirtualCamera* TopCamera() const;
    // Active, enabled virtual cameras (in no particular order).
    const std::vector<VirtualCamera*>& cameras() const { return m_Cameras; }
    // Enabled brains on active objects.
    const std::vector<CameraBrain*>& brains() const { return m_Brains; }

private:
    friend class VirtualCamera;
    friend class CameraBrain;
    void Add(VirtualCamera* vcam);
    void Remove(VirtualCamera* vcam);
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);

    std::vector<VirtualCamera*> m_Cameras;
    std::vector<CameraBrain*> m_Brains;
    std::vector<CameraBrain*> m_Scratch;
    uint64_t m_Activations = 0;
};

}  // namespace eng
