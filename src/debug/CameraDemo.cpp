/*
 * Flips a demo scene between a wide camera with the idle motion and a close camera with the run
 * motion. Start picks the animator, Update flips m_IsClose, and both call Apply to push that state
 * out.
 */
#include "src/debug/CameraDemo.h"

#include "engine/anim/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Reflect.h"
#include "src/camera/CameraShake.h"

#include <vector>

MR_DEFINE_TYPE(CameraDemo, m_WideCamera, m_CloseCamera, m_Shake, m_Model, m_ModelName, m_Period, m_CrossFade)

void CameraDemo::Start() {
    if (eng::Transform* model = m_Model.get()) {
        std::vector<eng::Animator*> animators;
        model->gameObject()->GetComponentsInChildren(animators, true);
        // The first animator is the fallback; if several carry the wanted name, the last one wins.
        eng::Animator* chosen = animators.empty() ? nullptr : animators.front();
        for (eng::Animator* a : animators)
            if (a->gameObject()->name() == m_ModelName) chosen = a;
        if (chosen) {
            m_Animator = chosen;
            // An object shows only when its ancestors are active too, so the walk switches on each
            // one up to m_Model.
            for (eng::Transform* t = chosen->transform(); t; t = t->parent()) {
                t->gameObject()->SetActive(true);
                if (t == model) break;
            }
        }
    }
    Apply();
}

void CameraDemo::Update() {
    m_Time += eng::Time::deltaTime();
    if (m_Time < m_Period) return;
    m_Time = 0.0f;
    m_IsClose = !m_IsClose;
    ++m_Switches;
    Apply();
}

void CameraDemo::Apply() {
    if (eng::VirtualCamera* wide = m_WideCamera.get()) wide->SetPriority(m_IsClose ? 0 : 1);
    if (eng::VirtualCamera* close = m_CloseCamera.get()) close->SetPriority(m_IsClose ? 1 : 0);
    if (m_IsClose)
        if (CameraExt::CameraShake* shake = m_Shake.get()) shake->StartShake();
    // Start applies with no switches counted, so the first motion begins without a fade.
    if (eng::Animator* animator = m_Animator.get())
        animator->CrossFadeInFixedTime(m_IsClose ? "Run" : "Idle", m_Switches == 0 ? 0.0f : m_CrossFade);
}
