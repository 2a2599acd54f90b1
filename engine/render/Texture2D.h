#pragma once
// eng::Texture2D: an image in memory (8-bit RGBA, or a single 8-bit channel for glyph atlases) that the
// renderer uploads when it changes. Loaded from ".png" files of the resource store with stb_image:
// Resources::Load<Texture2D>("Textures/Road"). An optional "<path>.texture.json" beside the image sets
// the sampling: {"wrapMode": "Repeat"|"Clamp", "filterMode": "Point"|"Bilinear"|"Trilinear"}.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Pixel layout of a Texture2D.
enum class TextureFormat { RGBA32, Alpha8 };

class Texture2D : public Texture {
    MR_TYPE(Texture2D, Texture)
    Texture2D() = default;
    // A new image of that size, cleared to transparent black.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    TextureFormat format() const { return m_Format; }
    int bytesPerPixel() const { return m_Format == TextureFormat::RGBA32 ? 4 : 1; }
    // Rows bottom to top (texture coordinate v = 0 is the first row), as GL expects.
    const std::vector<uint8_t>& data() const { return m_Data; }
    // Direct access for bulk writes; call Apply() afterwards.
    std::vector<uint8_t>& mutableData() { return m_Data; }

    // Pixel access; x, y from the bottom-left, clamped to the image. Alpha8 reads as white with alpha.
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, const Color32& c);
    // Marks the pixels changed so the renderer uploads them again.
    void Apply() { Touch(); }
    // Replaces size and content; the pixels are cleared.
    void Reinitialize(int width, int height, TextureFormat format);

    // Decodes PNG (or any stb_image format) bytes; false with a reason when they cannot be read.
    bool LoadImage(const std::string& bytes, std::string& error);
    // A 1×1 image of one colour (the default white of untextured materials).
    static std::shared_ptr<Texture2D> CreateSolid(const Color32& c);

private:
    TextureFormat m_Format = TextureFormat::RGBA32;
    std::vector<uint8_t> m_Data;
};

}  // namespace eng
