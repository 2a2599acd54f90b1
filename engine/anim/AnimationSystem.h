#pragma once
// eng::AnimationSystem: the engine module that steps animation once per frame, after the coroutines and
// before LateUpdate: every active, enabled Animator advances by the frame's scaled delta time and poses
// its model, then every playing clip-mixing graph advances and poses the animators its outputs drive
// (an animator driven by a graph does not play its own states). Animators of one model playing one clip
// at nearly the same time share one sampled pose (SharedPoseCache), made again every step.
#include "engine/anim/PlayableGraph.h"
#include "engine/anim/SharedPoseCache.h"
#include "engine/core/Subsystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Animator;
class Engine;

class AnimationSystem : public Subsystem {
public:
    // Made by the engine at start-up (one per engine).
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;

    // Steps the animators and the playing graphs.
    void AnimationStep() override;

    // The module of the running engine, or null when no engine runs.
    static AnimationSystem* Current();

    // Animators stepped each frame (active and enabled ones).
    size_t animatorCount() const { return m_Animators.size(); }
    // Live clip-mixing graphs (playing or not).
    size_t graphCount() const { return m_Graphs.size(); }
    // The poses shared by the animators this frame.
    SharedPoseCache& poseCache() { return m_Poses; }
    const SharedPoseCache& poseCache() const { return m_Poses; }

private:
    friend class Animator;
    friend class PlayableGraph;
    friend struct PlayableGraph::Data;
    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(PlayableGraph::Data* graph);
    void Remove(PlayableGraph::Data* graph);

    std::vector<Animator*> m_Animators;
    std::vector<PlayableGraph::Data*> m_Graphs;
    SharedPoseCache m_Poses;
};

}  // namespace eng
