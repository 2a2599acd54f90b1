#pragma once
// eng::MaterialPropertyBlock: shader property overrides for one renderer (or one material slot of it),
// applied on top of the renderer's materials without changing them. Renderers that share a material
// keep sharing it (and stay batched) while showing their own colours and textures.
//
//   eng::MaterialPropertyBlock block;
//   renderer->GetPropertyBlock(block, 0);          // refill from what the renderer holds
//   block.SetColor(eng::ShaderID::BaseColor, c);
//   renderer->SetPropertyBlock(&block, 0);         // copied into the renderer
#include "engine/core/Math.h"
#include "engine/render/PropertySheet.h"

#include <memory>
#include <string_view>

namespace eng {

class Texture;

class MaterialPropertyBlock {
public:
    void SetColor(int id, const Color& c) { m_Sheet.SetColor(id, c); }
    void SetFloat(int id, float v) { m_Sheet.SetFloat(id, v); }
    void SetInt(int id, int v) { m_Sheet.SetInt(id, v); }
    void SetVector(int id, const Vector4& v) { m_Sheet.SetVector(id, v); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { m_Sheet.SetTexture(id, std::move(t)); }
    void SetColor(std::string_view name, const Color& c);
    void SetFloat(std::string_view name, float v);
    void SetVector(std::string_view name, const Vector4& v);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);

    // Values, or zero / null when the block does not hold the property. Colours and vectors read as
    // each other; ints and floats too.
    Color GetColor(int id) const;
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Vector4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;

    bool HasProperty(int id) const { return m_Sheet.Has(id); }
    bool HasColor(int id) const {
        return m_Sheet.Has(id, PropertyType::Color) || m_Sheet.Has(id, PropertyType::Vector);
    }
    bool HasFloat(int id) const { return m_Sheet.Has(id, PropertyType::Float); }
    bool HasInt(int id) const { return m_Sheet.Has(id, PropertyType::Int); }
    bool HasVector(int id) const { return HasColor(id); }
    bool HasTexture(int id) const { return m_Sheet.Has(id, PropertyType::Texture); }

    // Removes every property.
    void Clear() { m_Sheet.Clear(); }
    bool isEmpty() const { return m_Sheet.empty(); }

    const PropertySheet& sheet() const { return m_Sheet; }
    PropertySheet& sheet() { return m_Sheet; }

private:
    PropertySheet m_Sheet;
};

}  // namespace eng
