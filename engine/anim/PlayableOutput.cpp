/*
 * Each handle holds shared graph state and an index, and looks its entry up afresh on every call,
 * so accessors return empty values and setters do nothing once the graph is destroyed.
 */
#include "engine/anim/PlayableOutput.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Playable.h"

namespace eng {

PlayableGraph::Data::Output* PlayableOutput::output() const {
    if (!m_Graph || m_Graph->destroyed || m_Index < 0 || m_Index >= static_cast<int>(m_Graph->outputs.size()))
        return nullptr;
    return &m_Graph->outputs[static_cast<size_t>(m_Index)];
}

bool PlayableOutput::IsValid() const {
    return output() != nullptr;
}

std::string PlayableOutput::name() const {
    const auto* o = output();
    return o ? o->name : std::string();
}

Animator* PlayableOutput::target() const {
    const auto* o = output();
    return o ? o->target.get() : nullptr;
}

void PlayableOutput::SetTarget(Animator* animator) {
    if (auto* o = output()) m_Graph->SetTarget(*o, animator);
}

void PlayableOutput::SetSourcePlayable(const Playable& source) {
    auto* o = output();
    if (!o) return;
    // A node index has meaning only inside its own graph, so an invalid source or one from another
    // graph stores -1, which GetSourcePlayable reports as an empty handle.
    o->source = source.m_Graph == m_Graph && source.IsValid() ? source.m_Node : -1;
}

Playable PlayableOutput::GetSourcePlayable() const {
    const auto* o = output();
    if (!o || o->source < 0) return {};
    return Playable(m_Graph, o->source);
}

}  // namespace eng
