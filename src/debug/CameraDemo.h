#pragma once
// CameraDemo: drives the camera and motion demo scene ("CameraDemo"): every m_Period seconds the camera
// brain is handed from one virtual camera to the other (the brain blends between them with its default
// blend), the close camera shakes as it takes over, and the monster in front cross-fades between its idle
// and its run motion. The monster is the model (Animator) named m_ModelName under m_Model (the first one
// found when none has that name), also an inactive one; it is switched on at the start.
//
//   monster-rush --scene CameraDemo --fixed-dt --screenshot /tmp/cam.png --screenshot-frame 150
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class Animator;
class Transform;
class VirtualCamera;
}  // namespace eng
namespace CameraExt {
class CameraShake;
}

class CameraDemo : public eng::Component {
    MR_TYPE(CameraDemo, eng::Component)

    // Finds and shows the model, and starts on the wide camera with the idle motion.
    void Start() override;
    // Counts the period; at its end switches camera and motion.
    void Update() override;

    // The switches made so far (each one a camera hand-over and a motion cross-fade).
    int Switches() const { return m_Switches; }
    // The close camera is the live one.
    bool IsClose() const { return m_IsClose; }

private:
    void Apply();

    eng::Ref<eng::VirtualCamera> m_WideCamera;
    eng::Ref<eng::VirtualCamera> m_CloseCamera;
    eng::Ref<CameraExt::CameraShake> m_Shake;
    eng::Ref<eng::Transform> m_Model;
    std::string m_ModelName;
    float m_Period = 2.0f;
    float m_CrossFade = 0.4f;

    eng::Ref<eng::Animator> m_Animator;
    float m_Time = 0.0f;
    bool m_IsClose = false;
    int m_Switches = 0;
};
