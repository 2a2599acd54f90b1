/*
 * Walks the reflected fields along the chain of base types and keeps the registry that finds a
 * type by name. Each TypeInfo holds only its own fields, so the walks recurse or loop through
 * m_Base.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Log.h"

#include <map>

namespace eng {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    // Built on first use, so types can register during static initialisation in any order.
    static std::map<std::string, const TypeInfo*, std::less<>> registry;
    return registry;
}
}  // namespace

void TypeInfo::ForEachField(void* self, const std::function<void(const FieldInfo&, void*)>& fn) const {
    // Base fields come first; m_ToBase converts the pointer, as a base part may lie at another
    // address.
    if (m_Base && m_ToBase) m_Base->ForEachField(m_ToBase(self), fn);
    for (const FieldInfo& f : m_Fields)
        fn(f, self);
}

void TypeInfo::ForEachField(const void* self,
                            const std::function<void(const FieldInfo&, const void*)>& fn) const {
    if (m_Base && m_ToBase)
        m_Base->ForEachField(static_cast<const void*>(m_ToBase(const_cast<void*>(self))), fn);
    for (const FieldInfo& f : m_Fields)
        fn(f, self);
}

void TypeInfo::CopyFields(void* dst, const void* src, CopyContext& ctx) const {
    // Both pointers are converted alike, so each copy gets source and destination as the declaring
    // class.
    if (m_Base && m_ToBase) m_Base->CopyFields(m_ToBase(dst), m_ToBase(const_cast<void*>(src)), ctx);
    for (const FieldInfo& f : m_Fields)
        f.copy(dst, src, ctx);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // Searches from the derived type up, so its field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->m_Base)
        for (const FieldInfo& f : t->m_Fields)
            if (f.name == name) return &f;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->m_Base)
        if (t == &other) return true;
    return false;
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeInfo::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry())
        out.push_back(t);
    return out;
}

void TypeInfo::Register(const TypeInfo* type) {
    auto& r = Registry();
    // The first registration of a name stays; repeating the same type is silent.
    auto [it, inserted] = r.emplace(type->name(), type);
    if (!inserted && it->second != type)
        Log::Error("Two types are registered under the name '{}'", type->name());
}

}  // namespace eng
