#pragma once
// SimpleAnim: plays one clip of a list on its object's Animator through a clip-mixing graph, for
// objects that play plain clips without a state machine. Every clip has an input of the graph's mixer;
// playing a clip restarts it at full weight and silences the others (which keep their times).
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Playable.h"
#include "engine/anim/PlayableGraph.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

class SimpleAnim : public eng::Component {
    MR_TYPE(SimpleAnim, eng::Component)

    // Bounds of the random speed of SetAnimationRandSpeed.
    static constexpr float ANIM_SPEED_RAND_RANGE_MIN = 0.95f;
    static constexpr float ANIM_SPEED_RAND_RANGE_MAX = 1.05f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Plays clip `index` from its start; an index at or past the end restarts the current clip. A
    // negative index is refused with a warning.
    void Play(int index);
    // Stops the graph (the pose holds).
    void Stop();
    // Playback speed of the current clip.
    void SetSpeed(float speed);
    // SetSpeed with a random value in [0.95, 1.05].
    void SetAnimationRandSpeed();
    // The clip played last (null before the first Play of a listed clip).
    const std::shared_ptr<eng::AnimationClip>& CurrentClip() const { return _clip; }
    // The graph (for inspection).
    const eng::PlayableGraph& graph() const { return _graph; }

private:
    // Builds the mixer, clip nodes and output once.
    void BuildGraph();

    unsigned int _defaultClipIndex = 0;
    bool _playOnCreate = false;
    std::vector<std::shared_ptr<eng::AnimationClip>> _clipList;
    std::shared_ptr<eng::AnimationClip> _clip;
    int _clipIndex = 0;
    eng::PlayableGraph _graph;
    eng::Playable _mixer;
    bool _built = false;
};
