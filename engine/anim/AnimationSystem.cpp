/*
 * Steps the registered animators and clip-mixing graphs from two lists of plain pointers that it
 * does not own. Each entry remembers its own slot, so joining and leaving need no search, and slot
 * -1 means not listed. The shared pose cache is renewed once per step, before the first animator
 * asks for a pose.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Time.h"

namespace eng {

MR_REGISTER_SUBSYSTEM(AnimationSystem, 300)

AnimationSystem::AnimationSystem(Engine&) {}

AnimationSystem::~AnimationSystem() {
    // Animators may outlive the module: with slot -1 their destructor skips Remove, and a null
    // m_System makes sharedPose() return an empty view.
    for (Animator* a : m_Animators) {
        a->m_SystemSlot = -1;
        a->m_System = nullptr;
    }
    for (PlayableGraph::Data* g : m_Graphs)
        g->systemSlot = -1;
}

AnimationSystem* AnimationSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSubsystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::AnimationStep() {
    const float dt = Time::deltaTime();
    m_Poses.NewFrame();
    for (size_t i = 0; i < m_Animators.size(); ++i) {
        Animator* a = m_Animators[i];
        // An animator with graph outputs is skipped here, so its own state times stand still
        // meanwhile.
        if (a->m_GraphOutputs == 0) a->Update(dt);
    }
    for (size_t i = 0; i < m_Graphs.size(); ++i)
        if (m_Graphs[i]->playing) m_Graphs[i]->Step(dt);
}

void AnimationSystem::Add(Animator* animator) {
    if (animator->m_SystemSlot >= 0) return;
    animator->m_SystemSlot = static_cast<int32_t>(m_Animators.size());
    animator->m_System = this;
    m_Animators.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    const int32_t slot = animator->m_SystemSlot;
    if (slot < 0 || slot >= static_cast<int32_t>(m_Animators.size()) ||
        m_Animators[static_cast<size_t>(slot)] != animator)
        return;
    // The last entry fills the gap, so list order is not kept: removing slot 1 of 4 moves slot 3
    // to 1. The removed slot is cleared last because the animator may itself be the last entry.
    Animator* last = m_Animators.back();
    m_Animators[static_cast<size_t>(slot)] = last;
    last->m_SystemSlot = slot;
    m_Animators.pop_back();
    animator->m_SystemSlot = -1;
    animator->m_System = nullptr;
}

void AnimationSystem::Add(PlayableGraph::Data* graph) {
    if (graph->systemSlot >= 0) return;
    graph->systemSlot = static_cast<int32_t>(m_Graphs.size());
    m_Graphs.push_back(graph);
}

void AnimationSystem::Remove(PlayableGraph::Data* graph) {
    const int32_t slot = graph->systemSlot;
    if (slot < 0 || slot >= static_cast<int32_t>(m_Graphs.size()) ||
        m_Graphs[static_cast<size_t>(slot)] != graph)
        return;
    PlayableGraph::Data* last = m_Graphs.back();
    m_Graphs[static_cast<size_t>(slot)] = last;
    last->systemSlot = slot;
    m_Graphs.pop_back();
    graph->systemSlot = -1;
}

}  // namespace eng
