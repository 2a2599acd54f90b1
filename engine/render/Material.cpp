/*
 * Holds a shader pointer and a sheet of property values keyed by integer id, and builds materials
 * from JSON files. Setters that take a name turn it into an id and forward to the id versions, so
 * every value ends up in m_Sheet. GetVector supplies the defaults for unset values, and the
 * colour, offset and scale getters build on it. The shader and the queue live outside the sheet,
 * so changing them raises m_ShaderVersion, which version() adds to the sheet's own count.
 * LoadMaterial fills a new material through these same setters.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/AssetFile.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

#include <unordered_map>

namespace eng {

MR_DEFINE_TYPE(Material)

int TextureSTPropertyID(int textureId) {
    // Remembers the id found for each texture id, so the name is put together and looked up only
    // on the first call: "_BaseMap" leads to the id of "_BaseMap_ST".
    static std::unordered_map<int, int> cache;
    auto it = cache.find(textureId);
    if (it != cache.end()) return it->second;
    int st = Shader::PropertyToID(Shader::PropertyName(textureId) + "_ST");
    cache.emplace(textureId, st);
    return st;
}

Material::Material() : m_Shader(&Shader::Default()) {}
// A null shader becomes the default one, here and in SetShader, because renderQueue() dereferences
// m_Shader without a check. The pointer is not owned, so the shader must outlive the material.
Material::Material(const Shader* shader) : m_Shader(shader ? shader : &Shader::Default()) {}

// Textures are shared with the source, as only their pointers are copied. The suffix is added each
// time, so a copy of a copy ends in "(Instance) (Instance)".
std::shared_ptr<Material> Material::Instantiate(const Material& source) {
    auto m = std::make_shared<Material>(source.m_Shader);
    m->CopyPropertiesFrom(source);
    m->SetName(source.name() + " (Instance)");
    return m;
}

// Clearing the sheet first removes properties that only this material had. `other` must be a
// different material, since its entries are read after that. The asset name stays as it was.
void Material::CopyPropertiesFrom(const Material& other) {
    m_Shader = other.m_Shader;
    m_Sheet.Clear();
    for (const PropertySheet::Entry& e : other.m_Sheet.entries()) {
        // An entry keeps an int in intValue, a float in value.x and a colour or vector in all of
        // value, so each type has to go back through its own setter.
        switch (e.type) {
            case PropertyType::Float:
                m_Sheet.SetFloat(e.id, e.value.x);
                break;
            case PropertyType::Int:
                m_Sheet.SetInt(e.id, e.intValue);
                break;
            case PropertyType::Color:
                m_Sheet.SetColor(e.id, Color(e.value.x, e.value.y, e.value.z, e.value.w));
                break;
            case PropertyType::Vector:
                m_Sheet.SetVector(e.id, e.value);
                break;
            case PropertyType::Texture:
                m_Sheet.SetTexture(e.id, e.texture);
                break;
        }
    }
    m_RenderQueue = other.m_RenderQueue;
    m_EnableInstancing = other.m_EnableInstancing;
    // Counts up from this material's own number instead of taking over the source's, because the
    // shader and queue changes are not seen by the sheet.
    ++m_ShaderVersion;
}

void Material::SetShader(const Shader* shader) {
    m_Shader = shader ? shader : &Shader::Default();
    ++m_ShaderVersion;
}

void Material::SetColor(int id, const Color& c) {
    m_Sheet.SetColor(id, c);
}
void Material::SetFloat(int id, float v) {
    m_Sheet.SetFloat(id, v);
}
void Material::SetInt(int id, int v) {
    m_Sheet.SetInt(id, v);
}
void Material::SetVector(int id, const Vector4& v) {
    m_Sheet.SetVector(id, v);
}
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    m_Sheet.SetTexture(id, std::move(t));
}
void Material::SetColor(std::string_view name, const Color& c) {
    SetColor(Shader::PropertyToID(name), c);
}
void Material::SetFloat(std::string_view name, float v) {
    SetFloat(Shader::PropertyToID(name), v);
}
void Material::SetVector(std::string_view name, const Vector4& v) {
    SetVector(Shader::PropertyToID(name), v);
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
}

// Reads the whole vector first so that the scale in xy survives. On an unset property GetVector
// gives (1, 1, 0, 0), so an offset of (0.5, 0) stores (1, 1, 0.5, 0).
void Material::SetTextureOffset(int textureId, const Vector2& offset) {
    int st = TextureSTPropertyID(textureId);
    Vector4 v = GetVector(st);
    SetVector(st, Vector4(v.x, v.y, offset.x, offset.y));
}
// The counterpart for xy, keeping the offset in zw: a scale of (2, 2) turns (1, 1, 0.5, 0) into
// (2, 2, 0.5, 0).
void Material::SetTextureScale(int textureId, const Vector2& scale) {
    int st = TextureSTPropertyID(textureId);
    Vector4 v = GetVector(st);
    SetVector(st, Vector4(scale.x, scale.y, v.z, v.w));
}
Vector2 Material::GetTextureOffset(int textureId) const {
    Vector4 v = GetVector(TextureSTPropertyID(textureId));
    return {v.z, v.w};
}
Vector2 Material::GetTextureScale(int textureId) const {
    Vector4 v = GetVector(TextureSTPropertyID(textureId));
    return {v.x, v.y};
}

namespace {
// The name must be longer than the suffix, so a property called just "_ST" does not count.
bool IsSTName(int id) {
    std::string n = Shader::PropertyName(id);
    return n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0;
}
}  // namespace

// Colours and vectors share the same storage, so either type answers. An entry of another type is
// treated as unset and falls through to the defaults.
Vector4 Material::GetVector(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id);
    if (e && (e->type == PropertyType::Color || e->type == PropertyType::Vector)) return e->value;
    if (id == ShaderID::BaseColor) return Vector4(1.0f);
    // Comparing the id first spares "_BaseMap_ST" the name lookup and string comparison in
    // IsSTName.
    if (id == ShaderID::BaseMapST || IsSTName(id)) return Vector4(1, 1, 0, 0);
    return Vector4(0.0f);
}
// Takes over GetVector's defaults: an unset "_BaseColor" is opaque white, while other unset
// colours have alpha 0 as well.
Color Material::GetColor(int id) const {
    Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}
float Material::GetFloat(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id);
    if (!e) return 0.0f;
    if (e->type == PropertyType::Float) return e->value.x;
    if (e->type == PropertyType::Int) return static_cast<float>(e->intValue);
    return 0.0f;
}
// A stored float is cut towards zero, not rounded: 2.9 reads as 2 and -2.9 as -2.
int Material::GetInt(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id);
    if (!e) return 0;
    if (e->type == PropertyType::Int) return e->intValue;
    if (e->type == PropertyType::Float) return static_cast<int>(e->value.x);
    return 0;
}
// Looks only for an entry of texture type, so a number or colour stored under this id gives null.
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const PropertySheet::Entry* e = m_Sheet.Find(id, PropertyType::Texture);
    return e ? e->texture : nullptr;
}

Color Material::color() const {
    return GetColor(ShaderID::BaseColor);
}
void Material::SetColor(const Color& c) {
    SetColor(ShaderID::BaseColor, c);
}
std::shared_ptr<Texture> Material::mainTexture() const {
    return GetTexture(ShaderID::BaseMap);
}
void Material::SetMainTexture(std::shared_ptr<Texture> t) {
    SetTexture(ShaderID::BaseMap, std::move(t));
}

int Material::renderQueue() const {
    return m_RenderQueue >= 0 ? m_RenderQueue : m_Shader->renderQueue();
}
// A negative queue hands the choice back to the shader, as renderQueue() uses m_RenderQueue only
// from 0 upwards.
void Material::SetRenderQueue(int queue) {
    m_RenderQueue = queue;
    ++m_ShaderVersion;
}

namespace {
// Stops at the first problem, returning null with `error` set, and the half-filled material is
// dropped. Unknown keys are errors too, so a misspelt key cannot go unnoticed.
std::shared_ptr<Asset> LoadMaterial(const std::string&, const std::string& file, const TypeInfo&,
                                    std::string& error) {
    Json j;
    if (!AssetFile::ReadJson(file, j, error)) return nullptr;
    auto fail = [&](const std::string& pointer, const std::string& msg) -> std::shared_ptr<Asset> {
        error = file + " " + pointer + ": " + msg;
        return nullptr;
    };
    if (!j.is_object()) return fail("", "a material file holds one JSON object");
    auto mat = std::make_shared<Material>();
    ReadContext ctx;
    ctx.file = file;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // Skipped before any type check, so a note may hold any JSON value.
        if (key == "comment") continue;
        if (key == "shader") {
            if (!v.is_string()) return fail("/shader", "expected a shader name");
            const Shader* s = Shader::Find(v.get<std::string>());
            if (!s) return fail("/shader", "unknown shader '" + v.get<std::string>() + "'");
            mat->SetShader(s);
        } else if (key == "renderQueue") {
            // A whole number written with a decimal point is refused: 2000 passes, 2000.0 does
            // not. The "ints" section has the same rule.
            if (!v.is_number_integer()) return fail("/renderQueue", "expected an integer");
            mat->SetRenderQueue(v.get<int>());
        } else if (key == "enableInstancing") {
            if (!v.is_boolean()) return fail("/enableInstancing", "expected true or false");
            mat->SetEnableInstancing(v.get<bool>());
        } else if (key == "colors" || key == "floats" || key == "ints" || key == "vectors" ||
                   key == "textures") {
            if (!v.is_object()) return fail("/" + key, "expected an object of property values");
            for (auto p = v.begin(); p != v.end(); ++p) {
                std::string where = "/" + key + "/" + p.key();
                int id = Shader::PropertyToID(p.key());
                const Json& pv = p.value();
                if (key == "colors") {
                    Color c;
                    // The context serves every value in the file, so its errors are emptied to
                    // make ok() answer for this value alone.
                    ctx.errors.clear();
                    FieldTraits<Color>::Read(pv, c, ctx);
                    if (!ctx.ok()) return fail(where, "expected a colour ([r, g, b, a] or \"#RRGGBB\")");
                    mat->SetColor(id, c);
                } else if (key == "floats") {
                    if (!pv.is_number()) return fail(where, "expected a number");
                    mat->SetFloat(id, pv.get<float>());
                } else if (key == "ints") {
                    if (!pv.is_number_integer()) return fail(where, "expected an integer");
                    mat->SetInt(id, pv.get<int>());
                } else if (key == "vectors") {
                    Vector4 vec;
                    ctx.errors.clear();
                    FieldTraits<Vector4>::Read(pv, vec, ctx);
                    if (!ctx.ok()) return fail(where, "expected [x, y, z, w]");
                    mat->SetVector(id, vec);
                } else {
                    // A null leaves the property unset, so GetTexture gives null for it; the
                    // remaining textures are still read.
                    if (pv.is_null()) continue;
                    if (!pv.is_string()) return fail(where, "expected a texture path");
                    std::string err;
                    // Loads the texture as part of loading the material, so a texture that cannot
                    // be loaded fails the whole material and passes its reason on.
                    auto tex = Resources::LoadAsset(pv.get<std::string>(), Texture2D::StaticType(), &err);
                    if (!tex) return fail(where, err);
                    // The cast is unchecked and relies on the load above having asked for a
                    // Texture2D.
                    mat->SetTexture(id, std::static_pointer_cast<Texture>(tex));
                }
            }
        } else {
            return fail("/" + key,
                        "unknown key (expected shader, colors, floats, ints, vectors, textures, "
                        "renderQueue, enableInstancing)");
        }
    }
    return mat;
}

// The constant exists for its initialiser, which registers the loader during static
// initialisation. RegisterLoader and Material::StaticType() must therefore work that early.
const bool s_MaterialLoader = [] {
    ResourceStore::RegisterLoader(Material::StaticType(), {".json"}, LoadMaterial);
    return true;
}();
}  // namespace

}  // namespace eng
