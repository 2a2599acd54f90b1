/*
 * Saves the frame last drawn as a PNG. Capture makes sure a render system with a GPU is running,
 * reads its pixels back and hands them to WritePng, which flips the rows, forces full alpha and
 * encodes the file. Each failure returns false with the reason in error, which success leaves
 * untouched.
 */
#include "engine/render/Screenshot.h"

#include "engine/render/RenderSystem.h"

#include <stb_image_write.h>

#include <filesystem>

namespace eng {

bool Screenshot::Capture(const std::string& file, std::string& error) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        error = "no renderer is running";
        return false;
    }
    if (!rs->hasGpu()) {
        error = "the renderer draws nothing in this run (headless)";
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!rs->ReadPixels(rgba, w, h)) {
        error = "the frame could not be read back";
        return false;
    }
    return WritePng(file, w, h, rgba, error);
}

bool Screenshot::WritePng(const std::string& file, int width, int height,
                          const std::vector<uint8_t>& rgbaBottomUp, std::string& error) {
    // The product is computed in size_t so large sizes do not overflow int; a 2×2 image needs 16
    // bytes.
    if (width <= 0 || height <= 0 ||
        rgbaBottomUp.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(file).parent_path();
    // Passing ec stops this from throwing; if the folder cannot be made, the write below fails and
    // reports it.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // The frame is opaque: write alpha 255 whatever the framebuffer holds.
    std::vector<uint8_t> top(rgbaBottomUp.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // PNG rows run from the top, so with height 3 output row 0 comes from source row 2.
        const uint8_t* src = rgbaBottomUp.data() + static_cast<size_t>(height - 1 - y) * row;
        uint8_t* dst = top.data() + static_cast<size_t>(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, top.data(), static_cast<int>(row))) {
        error = "cannot write '" + file + "'";
        return false;
    }
    return true;
}

}  // namespace eng
