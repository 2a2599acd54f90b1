/*
 * Holds the shared data behind the graph handles and turns it into poses. A step first advances
 * the nodes reachable from the outputs, then mixes, for each output with a source and a living
 * target, the weighted clips below its source through that animator's PoseMixer. Handles refer to
 * nodes and outputs by index, which works because both lists only grow until Release clears them.
 * Release also gives the animators back and takes the graph out of the AnimationSystem.
 */
#include "engine/anim/PlayableGraph.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Playable.h"
#include "engine/anim/PlayableOutput.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace eng {

// ---- Data ----

PlayableGraph::Data::~Data() {
    // Create registers a raw pointer to this data, so it has to be removed before the memory goes.
    Release();
}

void PlayableGraph::Data::Release() {
    if (destroyed) return;
    // Set first, so that a second call, such as the destructor's after Destroy, returns at once.
    destroyed = true;
    playing = false;
    // Clearing the list alone would leave the animators' output counts raised.
    for (Output& o : outputs)
        SetTarget(o, nullptr);
    outputs.clear();
    nodes.clear();
    if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(this);
}

// Keeps `m_GraphOutputs` equal to the number of outputs aimed at an animator. Setting the same
// target again takes one off and adds one back.
void PlayableGraph::Data::SetTarget(Output& output, Animator* target) {
    if (Animator* old = output.target.get()) --old->m_GraphOutputs;
    output.target = target;
    if (target) ++target->m_GraphOutputs;
}

// Speeds multiply on the way down: with 0.1 s, a mixer at speed 2 gains 0.2 s and its input at
// speed 0.5 gains 0.1 s. A node shared by several parents moves once per step, by the time of the
// parent that reaches it first.
void PlayableGraph::Data::Advance(int node, double deltaTime) {
    if (node < 0 || node >= static_cast<int>(nodes.size())) return;
    Node& n = nodes[static_cast<size_t>(node)];
    if (n.stamp == stamp) return;
    n.stamp = stamp;
    const double d = deltaTime * n.speed;
    n.time += d;
    for (int input : n.inputs)
        Advance(input, d);
}

// Returns the weight that really reached clips. Empty inputs and nodes without a clip add nothing,
// and Resolve later fills that gap with the rest pose. The negated test also turns away NaN
// weights.
float PlayableGraph::Data::Accumulate(Animator& animator, int node, float weight) {
    if (node < 0 || node >= static_cast<int>(nodes.size()) || !(weight > 0.0f)) return 0.0f;
    const Node& n = nodes[static_cast<size_t>(node)];
    if (!n.isMixer) {
        if (!n.clip) return 0.0f;
        PoseMixer& mixer = animator.mixer();
        const int binding = mixer.Bind(n.clip, animator.gameObject()->name().c_str());
        const float length = n.clip->length() > 0.0f ? n.clip->length() : 1.0f;
        const float t = static_cast<float>(n.time);
        // At 2.5 s, a clip of 1 s is sampled at 0.5 when it loops and at 1.0 when it does not.
        mixer.Add(binding, n.clip->isLooping() ? Mathf::Repeat(t, length) : Mathf::Clamp(t, 0.0f, length),
                  weight);
        return weight;
    }
    float sum = 0.0f;
    for (float w : n.weights)
        sum += w > 0.0f ? w : 0.0f;
    // Weights 1 and 3 become 0.25 and 0.75. An empty input's weight still counts in the sum, so a
    // clip sharing the mixer with one, both at weight 1, gets 0.5.
    const float scale = n.normalizeWeights && sum > 0.0f ? 1.0f / sum : 1.0f;
    float added = 0.0f;
    for (size_t i = 0; i < n.inputs.size(); ++i)
        added += Accumulate(animator, n.inputs[i], weight * n.weights[i] * scale);
    return added;
}

void PlayableGraph::Data::Step(float deltaTime) {
    if (destroyed) return;
    ++stamp;
    // All outputs advance before any is posed, so outputs that share nodes show the same moment.
    for (const Output& o : outputs)
        Advance(o.source, deltaTime);
    for (const Output& o : outputs) {
        Animator* a = o.target.get();
        if (!a || o.source < 0) continue;
        a->EnsureParts();
        a->m_SharedEntry = -1;  // a graph's mix is the animator's own
        PoseMixer& mixer = a->mixer();
        mixer.Begin();
        const float total = Accumulate(*a, o.source, 1.0f);
        // The graph is the base here, so parts that no clip touched return to rest.
        mixer.Resolve(total, 1.0f, true);
        mixer.Write(a->applyRootMotion());
    }
}

// ---- Handle ----

PlayableGraph PlayableGraph::Create(std::string name) {
    PlayableGraph g;
    g.m_Data = std::make_shared<Data>();
    g.m_Data->name = std::move(name);
    if (AnimationSystem* s = AnimationSystem::Current()) s->Add(g.m_Data.get());
    return g;
}

bool PlayableGraph::IsValid() const {
    return m_Data && !m_Data->destroyed;
}

const std::string& PlayableGraph::name() const {
    // The function returns a reference, so an invalid handle needs a string that outlives the
    // call.
    static const std::string kNone;
    return m_Data ? m_Data->name : kNone;
}

void PlayableGraph::Play() {
    if (IsValid()) m_Data->playing = true;
}

void PlayableGraph::Stop() {
    if (IsValid()) m_Data->playing = false;
}

bool PlayableGraph::IsPlaying() const {
    return IsValid() && m_Data->playing;
}

void PlayableGraph::Destroy() {
    if (m_Data) m_Data->Release();
}

Playable PlayableGraph::CreateClipPlayable(std::shared_ptr<AnimationClip> clip) {
    if (!IsValid()) return {};
    Data::Node n;
    n.clip = std::move(clip);
    m_Data->nodes.push_back(std::move(n));
    return Playable(m_Data, static_cast<int>(m_Data->nodes.size()) - 1);
}

Playable PlayableGraph::CreateMixerPlayable(int inputCount, bool normalizeWeights) {
    if (!IsValid()) return {};
    Data::Node n;
    n.isMixer = true;
    n.normalizeWeights = normalizeWeights;
    // A negative count becomes zero inputs. Inputs start at -1 and weights at 0, so a new mixer
    // adds nothing until both are set.
    n.inputs.assign(static_cast<size_t>(std::max(inputCount, 0)), -1);
    n.weights.assign(n.inputs.size(), 0.0f);
    m_Data->nodes.push_back(std::move(n));
    return Playable(m_Data, static_cast<int>(m_Data->nodes.size()) - 1);
}

bool PlayableGraph::Connect(const Playable& source, const Playable& destination, int destinationInput) {
    if (!IsValid() || source.m_Graph != m_Data || destination.m_Graph != m_Data) return false;
    Data::Node* dest = destination.node();
    if (!source.node() || !dest || !dest->isMixer) return false;
    if (destinationInput < 0 || destinationInput >= static_cast<int>(dest->inputs.size())) return false;
    // Refuse cycles: the destination must not already feed the source.
    std::vector<int> stack{source.m_Node};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (n == destination.m_Node) return false;
        for (int input : m_Data->nodes[static_cast<size_t>(n)].inputs)
            if (input >= 0) stack.push_back(input);
    }
    dest->inputs[static_cast<size_t>(destinationInput)] = source.m_Node;
    return true;
}

PlayableOutput PlayableGraph::CreateAnimationOutput(std::string name, Animator* target) {
    if (!IsValid()) return {};
    m_Data->outputs.emplace_back();
    Data::Output& o = m_Data->outputs.back();
    o.name = std::move(name);
    // Done on the stored element, so the count belongs to an output that Release will find.
    m_Data->SetTarget(o, target);
    return PlayableOutput(m_Data, static_cast<int>(m_Data->outputs.size()) - 1);
}

int PlayableGraph::GetOutputCount() const {
    return IsValid() ? static_cast<int>(m_Data->outputs.size()) : 0;
}

PlayableOutput PlayableGraph::GetOutput(int index) const {
    if (index < 0 || index >= GetOutputCount()) return {};
    return PlayableOutput(m_Data, index);
}

// Does not ask whether the graph is playing. A step of 0 seconds leaves the times alone and only
// poses the outputs again.
void PlayableGraph::Evaluate(float deltaTime) {
    if (IsValid()) m_Data->Step(deltaTime);
}

}  // namespace eng
