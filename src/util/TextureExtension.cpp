/*
 * Rebuilds a texture pixel by pixel as a new, fully opaque RGBA32 texture that the caller shares
 * ownership of.
 */
#include "src/util/TextureExtension.h"

std::shared_ptr<eng::Texture2D> TextureExtension::Copy(const eng::Texture2D* source) {
    if (!source) return nullptr;
    const int width = source->width();
    const int height = source->height();
    auto copy = std::make_shared<eng::Texture2D>(width, height, eng::TextureFormat::RGBA32);
    copy->SetFilterMode(eng::FilterMode::Bilinear);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            eng::Color32 c = source->GetPixel32(x, y);
            // Transparency is dropped, not blended: a see-through pixel shows its stored colour at
            // full strength.
            c.a = 255;
            copy->SetPixel32(x, y, c);
        }
    // Applied once, after the last pixel is written.
    copy->Apply();
    return copy;
}
