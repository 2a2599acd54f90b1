#pragma once
// eng::PlayableOutput: a handle to an output of a PlayableGraph: a named link from a node to the
// Animator whose model it poses. Invalid once its graph is destroyed.
#include "engine/anim/PlayableGraph.h"

#include <memory>
#include <string>

namespace eng {

class PlayableOutput {
public:
    PlayableOutput() = default;  // an invalid output

    bool IsValid() const;
    std::string name() const;
    // The animator posed (null when none or destroyed).
    Animator* target() const;
    void SetTarget(Animator* animator);
    // The node whose pose the output writes.
    void SetSourcePlayable(const Playable& source);
    Playable GetSourcePlayable() const;

private:
    friend class PlayableGraph;
    PlayableOutput(std::shared_ptr<PlayableGraph::Data> graph, int index)
        : m_Graph(std::move(graph)), m_Index(index) {}
    PlayableGraph::Data::Output* output() const;

    std::shared_ptr<PlayableGraph::Data> m_Graph;
    int m_Index = -1;
};

}  // namespace eng
