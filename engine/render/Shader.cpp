/*
 * Holds two process-wide tables, each built on first use: the property names with their ids, and
 * the built-in shaders. An id is the name's index in a vector, with a map for the reverse lookup,
 * so both directions must grow together. Shaders are owned by a static list and handed out as
 * plain pointers that callers never free.
 */
#include "engine/render/Shader.h"

#include <memory>
#include <unordered_map>

namespace eng {

namespace {
struct PropertyRegistry {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// A function-local static is constructed by the first call, which lets constants such as those in
// ShaderID request ids during static initialisation, whatever order the translation units run in.
PropertyRegistry& Properties() {
    static PropertyRegistry registry;
    return registry;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyRegistry& r = Properties();
    auto it = r.ids.find(std::string(name));
    if (it != r.ids.end()) return it->second;
    // Taken before the push, so the id is the new name's index: the first name gets 0, the second
    // 1. Ids follow the order of first request, so save names rather than ids.
    int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

std::string Shader::PropertyName(int id) {
    PropertyRegistry& r = Properties();
    if (id < 0 || id >= static_cast<int>(r.names.size())) return {};
    return r.names[static_cast<size_t>(id)];
}

Shader::Shader(std::string name, ShaderProgram program, BlendMode blend, int queue, bool cullBack)
    : m_Name(std::move(name)), m_Program(program), m_Blend(blend), m_Queue(queue), m_CullBack(cullBack) {}

const std::vector<const Shader*>& Shader::All() {
    static const std::vector<std::unique_ptr<Shader>> owned = [] {
        std::vector<std::unique_ptr<Shader>> v;
        auto add = [&](const char* n, ShaderProgram p, BlendMode b, int q, bool cull) {
            v.push_back(std::make_unique<Shader>(n, p, b, q, cull));
        };
        // "Lit" must stay first, because Default() returns the front of this list.
        add("Lit", ShaderProgram::Lit, BlendMode::Opaque, RenderQueue::Geometry, true);
        add("Unlit", ShaderProgram::Unlit, BlendMode::Opaque, RenderQueue::Geometry, true);
        add("Transparent", ShaderProgram::Unlit, BlendMode::Alpha, RenderQueue::Transparent, true);
        add("Additive", ShaderProgram::Unlit, BlendMode::Additive, RenderQueue::Transparent, true);
        add("Sprite", ShaderProgram::Unlit, BlendMode::Alpha, RenderQueue::Transparent, false);
        add("Particles/Alpha", ShaderProgram::Particles, BlendMode::Alpha, RenderQueue::Transparent, false);
        add("Particles/Additive", ShaderProgram::Particles, BlendMode::Additive, RenderQueue::Transparent,
            false);
        add("Text", ShaderProgram::Text, BlendMode::Alpha, RenderQueue::Transparent, false);
        return v;
    }();
    static const std::vector<const Shader*> all = [] {
        std::vector<const Shader*> v;
        for (auto& s : owned)
            v.push_back(s.get());
        return v;
    }();
    return all;
}

// The match is exact and case-sensitive, by a linear walk over the list.
const Shader* Shader::Find(std::string_view name) {
    for (const Shader* s : All())
        if (s->name() == name) return s;
    return nullptr;
}

const Shader& Shader::Default() {
    return *All().front();
}

}  // namespace eng
