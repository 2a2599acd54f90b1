/*
 * Implements the name-based setters and the typed getters of the block. Each setter turns its name
 * into an id through Shader::PropertyToID and forwards to the id overload, so both forms write the
 * same entry. The getters look the entry up in m_Sheet and check its type before reading it.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace eng {

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& c) {
    SetColor(Shader::PropertyToID(name), c);
}
void MaterialPropertyBlock::SetFloat(std::string_view name, float v) {
    SetFloat(Shader::PropertyToID(name), v);
}
void MaterialPropertyBlock::SetVector(std::string_view name, const Vector4& v) {
    SetVector(Shader::PropertyToID(name), v);
}
void MaterialPropertyBlock::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
}

Color MaterialPropertyBlock::GetColor(int id) const {
    Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

// Looks up by id alone and then accepts either type, so a colour reads as a vector and GetColor
// can build on this.
Vector4 MaterialPropertyBlock::GetVector(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id);
    if (!e || (e->type != PropertyType::Color && e->type != PropertyType::Vector)) return Vector4(0.0f);
    return e->value;
}

float MaterialPropertyBlock::GetFloat(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id);
    if (!e) return 0.0f;
    if (e->type == PropertyType::Float) return e->value.x;
    // An int of 3 reads as 3.0f.
    if (e->type == PropertyType::Int) return static_cast<float>(e->intValue);
    return 0.0f;
}

int MaterialPropertyBlock::GetInt(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id);
    if (!e) return 0;
    if (e->type == PropertyType::Int) return e->intValue;
    // The cast drops the fraction: 2.7 reads as 2, -2.7 as -2.
    if (e->type == PropertyType::Float) return static_cast<int>(e->value.x);
    return 0;
}

std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id, PropertyType::Texture);
    return e ? e->texture : nullptr;
}

}  // namespace eng
