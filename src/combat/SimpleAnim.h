#pragma once
// SimpleAnim: for objects with a list of loose clips and no animator state machine. Each clip feeds the mixer
// of one playable graph; Play restarts the chosen clip at full weight and mutes the rest (their times are
// kept).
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

    // Restarts clip `index`. Past the last clip it replays whatever is current; below 0 it only warns.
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
