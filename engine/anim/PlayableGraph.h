#pragma once
// eng::PlayableGraph: a clip-mixing graph. Clip nodes play one clip each with their own time and speed,
// mixer nodes blend their inputs by weight, and animation outputs pose an Animator's model from a node.
// The handle is a cheap shared reference: copies refer to the same graph. The AnimationSystem advances
// and evaluates every playing graph once per frame; Destroy ends it (handles then read as invalid).
//
//   PlayableGraph graph = PlayableGraph::Create("Flag");
//   Playable mixer = graph.CreateMixerPlayable(2, true);
//   graph.Connect(graph.CreateClipPlayable(wave), mixer, 0);
//   graph.Connect(graph.CreateClipPlayable(rest), mixer, 1);
//   graph.CreateAnimationOutput("output", animator).SetSourcePlayable(mixer);
//   mixer.SetInputWeight(0, 1.0f);
//   graph.Play();
//   ...
//   graph.Destroy();
// Time advances by the frame's scaled delta time times the node's speed (and its parents' speeds). A
// clip node wraps its time when the clip loops and holds the last pose otherwise.
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AnimationClip;
class Animator;
class Playable;
class PlayableOutput;

class PlayableGraph {
public:
    // The shared state of a graph (nodes, outputs, play flag).
    struct Data {
        // A clip or a mixer.
        struct Node {
            bool isMixer = false;
            std::shared_ptr<AnimationClip> clip;
            double time = 0.0;
            float speed = 1.0f;
            bool normalizeWeights = false;
            std::vector<int> inputs;  // node indices, -1 for an empty input
            std::vector<float> weights;
            uint32_t stamp = 0;  // last advance, so shared nodes advance once
        };
        // A link from a node to the animator it poses.
        struct Output {
            std::string name;
            Ref<Animator> target;
            int source = -1;
        };

        ~Data();
        // Moves time on by `deltaTime` and poses the outputs' animators.
        void Step(float deltaTime);
        // Ends the graph: releases its animators and leaves the animation module.
        void Release();
        void SetTarget(Output& output, Animator* target);

        std::string name;
        bool playing = false;     // advanced by the animation module each frame
        bool destroyed = false;   // ended: every handle reads as invalid
        std::vector<Node> nodes;  // clips and mixers, indexed by the handles
        std::vector<Output> outputs;
        uint32_t stamp = 0;       // advance counter (see Node::stamp)
        int32_t systemSlot = -1;  // place in the animation module's list

    private:
        void Advance(int node, double deltaTime);
        float Accumulate(Animator& animator, int node, float weight);
    };

    PlayableGraph() = default;  // an invalid graph
    // A new graph, stopped, registered with the running engine's animation module.
    static PlayableGraph Create(std::string name = "");

    bool IsValid() const;
    const std::string& name() const;
    // Playing graphs advance every frame; a stopped graph keeps its times and pose.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Ends the graph; every handle to it becomes invalid. Repeating it is harmless.
    void Destroy();

    // A node playing `clip` from time 0 at speed 1.
    Playable CreateClipPlayable(std::shared_ptr<AnimationClip> clip);
    // A node blending `inputCount` inputs (all weights 0). With `normalizeWeights` the weights are
    // divided by their sum.
    Playable CreateMixerPlayable(int inputCount, bool normalizeWeights = false);
    // Feeds `source` into input `destinationInput` of a mixer of the same graph; false when not possible.
    bool Connect(const Playable& source, const Playable& destination, int destinationInput);
    // An output posing `target`'s model; while the graph lives, the animator's own states pause.
    PlayableOutput CreateAnimationOutput(std::string name, Animator* target);
    int GetOutputCount() const;
    PlayableOutput GetOutput(int index) const;

    // Advances by `deltaTime` seconds (whether playing or not) and poses the outputs now.
    void Evaluate(float deltaTime = 0.0f);

private:
    std::shared_ptr<Data> m_Data;
};

}  // namespace eng
