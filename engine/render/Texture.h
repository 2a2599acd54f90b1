#pragma once
// eng::Texture: the base of images the renderer samples (Texture2D). Size, sampling state and a version
// that changes whenever the pixels do, so the GPU copy is refreshed.
#include "engine/resources/Asset.h"

#include <cstdint>

namespace eng {

// How texture coordinates outside 0..1 are treated.
enum class TextureWrapMode { Repeat, Clamp };
// How texels are filtered (Trilinear also blends between mipmaps).
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture : public Asset {
    MR_TYPE(Texture, Asset)
    Texture();
    ~Texture() override;

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    TextureWrapMode wrapMode() const { return m_Wrap; }
    void SetWrapMode(TextureWrapMode m);
    FilterMode filterMode() const { return m_Filter; }
    void SetFilterMode(FilterMode m);
    // Incremented on every change of pixels or sampling state.
    uint64_t version() const { return m_Version; }

protected:
    void Touch() { ++m_Version; }
    int m_Width = 0;
    int m_Height = 0;

private:
    TextureWrapMode m_Wrap = TextureWrapMode::Repeat;
    FilterMode m_Filter = FilterMode::Trilinear;
    uint64_t m_Version = 1;
};

}  // namespace eng
