/*
 * Implements a handle made of the shared graph data and a node index. Every access goes through
 * node(), which checks the handle afresh, so after the graph is destroyed reads give zero, null or
 * an invalid handle and writes are dropped.
 */
#include "engine/anim/Playable.h"

namespace eng {

// The result points into the nodes vector, which may move when a node is created, so fetch it for
// each use and do not store it.
PlayableGraph::Data::Node* Playable::node() const {
    if (!m_Graph || m_Graph->destroyed || m_Node < 0 || m_Node >= static_cast<int>(m_Graph->nodes.size()))
        return nullptr;
    return &m_Graph->nodes[static_cast<size_t>(m_Node)];
}

bool Playable::IsValid() const {
    return node() != nullptr;
}

bool Playable::IsMixer() const {
    const auto* n = node();
    return n && n->isMixer;
}

std::shared_ptr<AnimationClip> Playable::clip() const {
    const auto* n = node();
    return n ? n->clip : nullptr;
}

double Playable::GetTime() const {
    const auto* n = node();
    return n ? n->time : 0.0;
}

void Playable::SetTime(double seconds) {
    if (auto* n = node()) n->time = seconds;
}

float Playable::GetSpeed() const {
    const auto* n = node();
    return n ? n->speed : 0.0f;
}

void Playable::SetSpeed(float speed) {
    if (auto* n = node()) n->speed = speed;
}

int Playable::GetInputCount() const {
    const auto* n = node();
    return n ? static_cast<int>(n->inputs.size()) : 0;
}

Playable Playable::GetInput(int index) const {
    const auto* n = node();
    if (!n || index < 0 || index >= static_cast<int>(n->inputs.size())) return {};
    const int input = n->inputs[static_cast<size_t>(index)];
    // An unconnected input holds -1 and reads as an invalid handle.
    return input < 0 ? Playable() : Playable(m_Graph, input);
}

float Playable::GetInputWeight(int index) const {
    const auto* n = node();
    if (!n || index < 0 || index >= static_cast<int>(n->weights.size())) return 0.0f;
    return n->weights[static_cast<size_t>(index)];
}

void Playable::SetInputWeight(int index, float weight) {
    auto* n = node();
    if (!n || index < 0 || index >= static_cast<int>(n->weights.size())) return;
    n->weights[static_cast<size_t>(index)] = weight;
}

}  // namespace eng
