/*
 * Builds sprites from a texture and a pixel rectangle, and converts that rectangle to texture
 * coordinates. The loader is registered during static initialisation and takes either a PNG, used
 * directly as the sprite's texture, or a JSON description. Both routes fetch the texture through
 * Resources and end in Create, which replaces an unusable rectangle or scale.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Texture2D.h"
#include "engine/resources/AssetFile.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(Sprite)

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                       const Vector2& pivot, float pixelsPerUnit, const Vector4& border) {
    auto s = std::make_shared<Sprite>();
    Rect r = rect;
    // If either side is not positive the whole rectangle is replaced, its x and y included: a 0×10
    // rect on a 64×32 texture becomes (0, 0, 64, 32). This must run before the texture is moved
    // from.
    if ((r.width <= 0 || r.height <= 0) && texture)
        r = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    s->m_Texture = std::move(texture);
    s->m_Rect = r;
    s->m_Pivot = pivot;
    s->m_PixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->m_Border = border;
    return s;
}

Vector4 Sprite::uvRect() const {
    // The full range stands in when there is no texture size to divide by.
    if (!m_Texture || m_Texture->width() == 0 || m_Texture->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(m_Texture->width()), h = static_cast<float>(m_Texture->height());
    // The last two values are a size, not the far corner: rect (32, 0, 32, 64) on a 128×64 texture
    // gives (0.25, 0, 0.25, 1).
    return {m_Rect.x / w, m_Rect.y / h, m_Rect.width / w, m_Rect.height / h};
}

namespace {
std::shared_ptr<Asset> LoadSprite(const std::string& path, const std::string& file, const TypeInfo&,
                                  std::string& error) {
    // The length test keeps the subtraction from wrapping below zero on short names.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) {
        auto tex = Resources::LoadAsset(path, Texture2D::StaticType(), &error);
        if (!tex) return nullptr;
        return Sprite::Create(std::static_pointer_cast<Texture2D>(tex));
    }
    Json j;
    if (!AssetFile::ReadJson(file, j, error)) return nullptr;
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string()) {
        error = file + " /texture: expected the path of a texture";
        return nullptr;
    }
    auto tex = Resources::LoadAsset(j["texture"].get<std::string>(), Texture2D::StaticType(), &error);
    if (!tex) return nullptr;
    ReadContext ctx;
    ctx.file = file;
    Rect rect;
    Vector2 pivot(0.5f, 0.5f);
    float ppu = 100.0f;
    Vector4 border(0.0f);
    // Keys left out keep the defaults above. An unknown key is an error, so misspellings do not
    // pass silently, while "comment" is accepted and ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.Push(it.key());
        if (it.key() == "rect")
            FieldTraits<Rect>::Read(it.value(), rect, ctx);
        else if (it.key() == "pivot")
            FieldTraits<Vector2>::Read(it.value(), pivot, ctx);
        else if (it.key() == "pixelsPerUnit")
            FieldTraits<float>::Read(it.value(), ppu, ctx);
        else if (it.key() == "border")
            FieldTraits<Vector4>::Read(it.value(), border, ctx);
        else if (it.key() != "texture" && it.key() != "comment")
            ctx.Error("unknown key (expected texture, rect, pivot, pixelsPerUnit, border)");
        ctx.Pop();
    }
    // All keys are read before this test, but only the first error reaches the caller.
    if (!ctx.ok()) {
        error = ctx.errors.front();
        return nullptr;
    }
    return Sprite::Create(std::static_pointer_cast<Texture2D>(tex), rect, pivot, ppu, border);
}

// The bool exists only so that its initialiser runs the registration.
const bool s_SpriteLoader = [] {
    ResourceStore::RegisterLoader(Sprite::StaticType(), {".sprite.json", ".png"}, LoadSprite);
    return true;
}();
}  // namespace

}  // namespace eng
