/*
 * Keeps shader property values in a short unsorted list with one entry per id, found by linear
 * search. Setters go through Slot, which finds or adds the entry and takes a new version before
 * the value is written; Remove and Clear take one only when something was there to go.
 */
#include "engine/render/PropertySheet.h"

#include "engine/render/Texture.h"

namespace eng {

uint64_t PropertySheet::NextVersion() {
    static uint64_t s_Versions = 0;
    // Counting starts at 1, so 0 is never a sheet's version and can mean that there is no sheet.
    return ++s_Versions;
}

PropertySheet::Entry& PropertySheet::Slot(int id, PropertyType type) {
    m_Version = NextVersion();
    for (Entry& e : m_Entries) {
        if (e.id == id) {
            if (e.type != type) {
                // Starting afresh drops the old kind's value, so a slot that held a texture lets
                // go of its reference.
                e = Entry{};
                e.id = id;
            }
            e.type = type;
            return e;
        }
    }
    Entry& e = m_Entries.emplace_back();
    e.id = id;
    e.type = type;
    return e;
}

void PropertySheet::SetFloat(int id, float v) {
    Slot(id, PropertyType::Float).value = Vector4(v, 0, 0, 0);
}
void PropertySheet::SetInt(int id, int v) {
    Slot(id, PropertyType::Int).intValue = v;
}
void PropertySheet::SetColor(int id, const Color& c) {
    Slot(id, PropertyType::Color).value = c.ToVector4();
}
void PropertySheet::SetVector(int id, const Vector4& v) {
    Slot(id, PropertyType::Vector).value = v;
}
void PropertySheet::SetTexture(int id, std::shared_ptr<Texture> t) {
    Slot(id, PropertyType::Texture).texture = std::move(t);
}

const PropertySheet::Entry* PropertySheet::Find(int id) const {
    for (const Entry& e : m_Entries)
        if (e.id == id) return &e;
    return nullptr;
}

const PropertySheet::Entry* PropertySheet::Find(int id, PropertyType type) const {
    const Entry* e = Find(id);
    return e && e->type == type ? e : nullptr;
}

bool PropertySheet::Remove(int id) {
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].id == id) {
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
            m_Version = NextVersion();
            return true;
        }
    }
    return false;
}

void PropertySheet::Clear() {
    if (m_Entries.empty()) return;
    m_Entries.clear();
    m_Version = NextVersion();
}

}  // namespace eng
