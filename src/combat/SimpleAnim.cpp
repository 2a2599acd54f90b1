/*
 * Plays clips by weighting the inputs of a single mixer, one input per list entry in list order.
 * Awake creates the graph, the first Start or Play fills it, and OnDestroy frees it. Play puts
 * speeds back to 1, so a custom or random speed has to be set after it.
 */
#include "src/combat/SimpleAnim.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(SimpleAnim, _defaultClipIndex, _playOnCreate, _clipList)

void SimpleAnim::Awake() {
    _graph = eng::PlayableGraph::Create(gameObject()->name());
}

void SimpleAnim::Start() {
    BuildGraph();
    if (_playOnCreate) Play(_defaultClipIndex < _clipList.size() ? static_cast<int>(_defaultClipIndex) : 0);
}

void SimpleAnim::OnDestroy() {
    _graph.Destroy();
}

void SimpleAnim::BuildGraph() {
    // The mark is set only once the graph is valid, so a call made too early does not use up the
    // single build.
    if (_built || !_graph.IsValid()) return;
    _built = true;
    const int count = static_cast<int>(_clipList.size());
    _mixer = _graph.CreateMixerPlayable(count, true);
    for (int i = 0; i < count; ++i)
        _graph.Connect(_graph.CreateClipPlayable(_clipList[static_cast<size_t>(i)]), _mixer, i);
    _graph.CreateAnimationOutput("output", GetComponent<eng::Animator>()).SetSourcePlayable(_mixer);
}

void SimpleAnim::Play(int index) {
    if (index < 0) {
        eng::Log::Warning("SimpleAnim on '{}': clip index {} is not valid", gameObject()->name(), index);
        return;
    }
    // Played before its first frame (from another component's Start): build now.
    BuildGraph();
    if (!_graph.IsPlaying()) _graph.Play();
    // With three clips, index 5 leaves _clipIndex as it was, and the loop below rewinds that clip.
    if (index < static_cast<int>(_clipList.size())) {
        _clipIndex = index;
        _clip = _clipList[static_cast<size_t>(index)];
    }
    const int inputs = _mixer.GetInputCount();
    for (int i = 0; i < inputs; ++i) {
        eng::Playable input = _mixer.GetInput(i);
        if (i == _clipIndex) input.SetTime(0.0);
        input.SetSpeed(1.0f);
        _mixer.SetInputWeight(i, i == _clipIndex ? 1.0f : 0.0f);
    }
}

void SimpleAnim::Stop() {
    if (_graph.IsPlaying()) _graph.Stop();
}

void SimpleAnim::SetSpeed(float speed) {
    // The check covers an empty list and a mixer that has no inputs yet.
    if (_clipIndex < _mixer.GetInputCount()) _mixer.GetInput(_clipIndex).SetSpeed(speed);
}

void SimpleAnim::SetAnimationRandSpeed() {
    SetSpeed(eng::Random::Range(ANIM_SPEED_RAND_RANGE_MIN, ANIM_SPEED_RAND_RANGE_MAX));
}
