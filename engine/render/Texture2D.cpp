/*
 * Holds the pixels and sampling state of images on the CPU and fills them from image files.
 * Changes reach the renderer through the version counter: sampling setters, Reinitialize and
 * LoadImage bump it themselves, while single pixel writes leave that to Apply. LoadTexture,
 * registered with the resource store during static initialisation, decodes an image and then
 * applies its optional settings file.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

namespace eng {

MR_DEFINE_TYPE(Texture)
MR_DEFINE_TYPE(Texture2D)

Texture::Texture() = default;
// Lets the renderer drop its GPU copy; the check covers textures that are destroyed when no render
// system exists.
Texture::~Texture() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->ReleaseTexture(*this);
}
// The version moves only on a real change, so repeating a setting causes no new upload.
void Texture::SetWrapMode(TextureWrapMode m) {
    if (m_Wrap != m) {
        m_Wrap = m;
        Touch();
    }
}
void Texture::SetFilterMode(FilterMode m) {
    if (m_Filter != m) {
        m_Filter = m;
        Touch();
    }
}

Texture2D::Texture2D(int width, int height, TextureFormat format) {
    Reinitialize(width, height, format);
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    // Must be set before the buffer is sized, because bytesPerPixel reads it: 2 by 3 pixels take
    // 24 bytes as RGBA32 but 6 as Alpha8.
    m_Format = format;
    m_Data.assign(
        static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * static_cast<size_t>(bytesPerPixel()),
        0);
    Touch();
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Has to come before the clamps, whose upper limit would be -1 for an empty image.
    if (m_Width == 0 || m_Height == 0) return Color32(0, 0, 0, 0);
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    // Widening to size_t first keeps large images from overflowing int. In an RGBA32 image 4
    // pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) *
               static_cast<size_t>(bytesPerPixel());
    if (m_Format == TextureFormat::Alpha8) return Color32(255, 255, 255, m_Data[i]);
    return Color32(m_Data[i], m_Data[i + 1], m_Data[i + 2], m_Data[i + 3]);
}

// Writes outside the image are dropped, unlike reads, which clamp to the edge. The version is not
// bumped, so that many pixels can be written before one Apply. Alpha8 keeps only the alpha of c.
void Texture2D::SetPixel32(int x, int y, const Color32& c) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)) *
               static_cast<size_t>(bytesPerPixel());
    if (m_Format == TextureFormat::Alpha8) {
        m_Data[i] = c.a;
        return;
    }
    m_Data[i] = c.r;
    m_Data[i + 1] = c.g;
    m_Data[i + 2] = c.b;
    m_Data[i + 3] = c.a;
}

// On failure the current size, format and pixels stay as they were, since members are assigned
// only after decoding succeeds.
bool Texture2D::LoadImage(const std::string& bytes, std::string& error) {
    int w = 0, h = 0, n = 0;
    // Image files store the top row first; textures start at the bottom.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 asks for four channels whatever the file holds, which is what makes RGBA32 and
    // the w * h * 4 copy below correct.
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // The flip setting belongs to the thread, so it is reset before the error check to cover both
    // outcomes for later stb_image users.
    stbi_set_flip_vertically_on_load_thread(0);
    if (!px) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return false;
    }
    m_Width = w;
    m_Height = h;
    m_Format = TextureFormat::RGBA32;
    m_Data.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    Touch();
    return true;
}

std::shared_ptr<Texture2D> Texture2D::CreateSolid(const Color32& c) {
    auto t = std::make_shared<Texture2D>(1, 1);
    t->SetPixel32(0, 0, c);
    // Also bumps the version after the pixel write, because the default filter is Trilinear and
    // this is a change.
    t->SetFilterMode(FilterMode::Point);
    t->SetName("Solid");
    return t;
}

namespace {
// Any failure returns null with the reason in error, including a bad settings file beside a good
// image. A missing settings file or key keeps the defaults, Repeat and Trilinear.
std::shared_ptr<Asset> LoadTexture(const std::string& path, const std::string& file, const TypeInfo&,
                                   std::string& error) {
    std::string bytes;
    if (!Resources::store().ReadFile(file, bytes, &error)) return nullptr;
    auto tex = std::make_shared<Texture2D>();
    std::string why;
    if (!tex->LoadImage(bytes, why)) {
        error = "Texture '" + file + "': " + why;
        return nullptr;
    }
    std::string settingsFile = path + ".texture.json";
    if (Resources::store().FileExists(settingsFile)) {
        std::string text;
        if (!Resources::store().ReadFile(settingsFile, text, &error)) return nullptr;
        // With exceptions turned off, malformed text yields a discarded value, which is tested
        // next.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = "'" + settingsFile + "' is not a JSON object";
            return nullptr;
        }
        if (auto it = j.find("wrapMode"); it != j.end()) {
            // A value that is not a string becomes empty text and so ends in the same error as an
            // unknown name.
            std::string v = it->is_string() ? it->get<std::string>() : "";
            if (v == "Repeat")
                tex->SetWrapMode(TextureWrapMode::Repeat);
            else if (v == "Clamp")
                tex->SetWrapMode(TextureWrapMode::Clamp);
            else {
                error = "'" + settingsFile + "' /wrapMode: expected \"Repeat\" or \"Clamp\"";
                return nullptr;
            }
        }
        if (auto it = j.find("filterMode"); it != j.end()) {
            std::string v = it->is_string() ? it->get<std::string>() : "";
            if (v == "Point")
                tex->SetFilterMode(FilterMode::Point);
            else if (v == "Bilinear")
                tex->SetFilterMode(FilterMode::Bilinear);
            else if (v == "Trilinear")
                tex->SetFilterMode(FilterMode::Trilinear);
            else {
                error =
                    "'" + settingsFile + "' /filterMode: expected \"Point\", \"Bilinear\" or \"Trilinear\"";
                return nullptr;
            }
        }
    }
    return tex;
}

// The initialiser runs for its side effect during static initialisation; the bool exists only to
// give it a place to run.
const bool s_TextureLoader = [] {
    ResourceStore::RegisterLoader(Texture2D::StaticType(), {".png", ".jpg", ".tga"}, LoadTexture);
    return true;
}();
}  // namespace

}  // namespace eng
