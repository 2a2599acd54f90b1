#pragma once
// eng::Playable: a handle to one node of a PlayableGraph (a clip or a mixer). Invalid once its graph is
// destroyed; operations on an invalid handle do nothing and read as zero.
#include "engine/anim/PlayableGraph.h"

#include <memory>

namespace eng {

class Playable {
public:
    Playable() = default;  // an invalid node

    bool IsValid() const;
    bool IsMixer() const;
    // The clip of a clip node (null for mixers).
    std::shared_ptr<AnimationClip> clip() const;

    // Local time in seconds.
    double GetTime() const;
    void SetTime(double seconds);
    // Multiplies the time the node (and what feeds it) advances per frame.
    float GetSpeed() const;
    void SetSpeed(float speed);

    // ---- Mixer inputs ----
    int GetInputCount() const;
    Playable GetInput(int index) const;
    float GetInputWeight(int index) const;
    void SetInputWeight(int index, float weight);

    bool operator==(const Playable& o) const { return m_Graph == o.m_Graph && m_Node == o.m_Node; }

private:
    friend class PlayableGraph;
    friend class PlayableOutput;
    Playable(std::shared_ptr<PlayableGraph::Data> graph, int node)
        : m_Graph(std::move(graph)), m_Node(node) {}
    PlayableGraph::Data::Node* node() const;

    std::shared_ptr<PlayableGraph::Data> m_Graph;
    int m_Node = -1;
};

}  // namespace eng
