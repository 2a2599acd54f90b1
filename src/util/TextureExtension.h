#pragma once
// TextureExtension: copies of textures.
#include "engine/render/Texture2D.h"

#include <memory>

class TextureExtension {
public:
    // A new texture of the source's width and height holding the source's colours as opaque RGB: every
    // pixel's red, green and blue are copied and its alpha is 255, as a 24-bit RGB image reads (a
    // single-channel source reads as white). Sampled without mipmaps (bilinear filtering).
    // Textures live in memory here, so the copy is taken from the source's pixels directly rather than
    // drawn through a temporary render target; the renderer uploads the copy when it is first drawn.
    // Null for a null source.
    static std::shared_ptr<eng::Texture2D> Copy(const eng::Texture2D* source);
};
