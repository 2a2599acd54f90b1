#pragma once
// eng::Material: a shader with property values ("_BaseColor", "_BaseMap", "_BaseMap_ST", ...).
// Materials are assets shared by every renderer using them; Renderer::materials() makes copies for one
// renderer, and property blocks override values per renderer without touching the material.
//
// Store files ("Materials/Road" = assets/Materials/Road.json):
//   {"shader": "Lit",
//    "colors": {"_BaseColor": "#FFFFFF"}, "textures": {"_BaseMap": "Textures/Road"},
//    "vectors": {"_BaseMap_ST": [1, 1, 0, 0]}, "floats": {}, "ints": {}, "renderQueue": 2000}
#include "engine/core/Math.h"
#include "engine/render/PropertySheet.h"
#include "engine/resources/Asset.h"

#include <memory>
#include <string_view>

namespace eng {

class Shader;
class Texture;

class Material : public Asset {
    MR_TYPE(Material, Asset)
    Material();
    explicit Material(const Shader* shader);

    // A copy of another material (its shader and every property), named "<name> (Instance)".
    static std::shared_ptr<Material> Instantiate(const Material& source);
    // Replaces this material's properties and shader with those of another.
    void CopyPropertiesFrom(const Material& other);

    const Shader* shader() const { return m_Shader; }
    void SetShader(const Shader* shader);

    void SetColor(int id, const Color& c);
    void SetFloat(int id, float v);
    void SetInt(int id, int v);
    void SetVector(int id, const Vector4& v);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetColor(std::string_view name, const Color& c);
    void SetFloat(std::string_view name, float v);
    void SetVector(std::string_view name, const Vector4& v);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    // Offset and scale of a texture property live in the vector "<name>_ST" (scale xy, offset zw).
    void SetTextureOffset(int textureId, const Vector2& offset);
    void SetTextureScale(int textureId, const Vector2& scale);
    Vector2 GetTextureOffset(int textureId) const;
    Vector2 GetTextureScale(int textureId) const;

    // Values, or the shader default when the material does not set the property: white for
    // "_BaseColor", (1, 1, 0, 0) for "..._ST" vectors, zero / null otherwise.
    Color GetColor(int id) const;
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Vector4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    bool HasProperty(int id) const { return m_Sheet.Has(id); }

    // "_BaseColor" and "_BaseMap".
    Color color() const;
    void SetColor(const Color& c);
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> t);

    // The render queue: the material's own when set (>= 0), else the shader's.
    int renderQueue() const;
    void SetRenderQueue(int queue);
    // Renderers of identical mesh and material are drawn in one instanced call (on by default).
    bool enableInstancing() const { return m_EnableInstancing; }
    void SetEnableInstancing(bool on) { m_EnableInstancing = on; }

    const PropertySheet& sheet() const { return m_Sheet; }
    // Changes with every property or shader change.
    uint64_t version() const { return m_Sheet.version() + m_ShaderVersion; }

private:
    const Shader* m_Shader;
    PropertySheet m_Sheet;
    int m_RenderQueue = -1;
    bool m_EnableInstancing = true;
    uint64_t m_ShaderVersion = 0;
};

// The "_ST" vector property id that belongs to a texture property id.
int TextureSTPropertyID(int textureId);

}  // namespace eng
