#pragma once
// eng::PropertySheet: shader property values keyed by property id (Shader::PropertyToID). Materials
// and per-renderer property blocks both carry one.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Texture;

// Kinds of shader property values.
enum class PropertyType : uint8_t { Float, Int, Color, Vector, Texture };

class PropertySheet {
public:
    // One property value. Colours and vectors use `value`, floats `value.x`, ints `intValue`.
    struct Entry {
        int id = -1;
        PropertyType type = PropertyType::Float;
        Vector4 value{0.0f};
        int intValue = 0;
        std::shared_ptr<Texture> texture;
    };

    void SetFloat(int id, float v);
    void SetInt(int id, int v);
    void SetColor(int id, const Color& c);
    void SetVector(int id, const Vector4& v);
    void SetTexture(int id, std::shared_ptr<Texture> t);

    // The entry of that id (of any kind), or null.
    const Entry* Find(int id) const;
    // The entry of that id when it holds that kind of value, or null.
    const Entry* Find(int id, PropertyType type) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    bool Has(int id, PropertyType type) const { return Find(id, type) != nullptr; }
    bool Remove(int id);

    void Clear();
    bool empty() const { return m_Entries.empty(); }
    const std::vector<Entry>& entries() const { return m_Entries; }
    // New at every change and unique over all sheets (a copy shares its source's until either changes), so
    // a sheet's pointer and version tell whether what was read from it still holds.
    uint64_t version() const { return m_Version; }

private:
    static uint64_t NextVersion();
    Entry& Slot(int id, PropertyType type);
    std::vector<Entry> m_Entries;
    uint64_t m_Version = NextVersion();
};

}  // namespace eng
