#pragma once
// eng::Screenshot: writes the frame just drawn to a PNG file (stb_image_write). Needs a GPU device (a
// window, or the offscreen driver); headless engines have nothing to read.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Screenshot {
public:
    // The current frame of the running engine's renderer to `file`. False with the reason.
    static bool Capture(const std::string& file, std::string& error);
    // RGBA pixels with rows from the bottom (as GL reads them) to a PNG file.
    static bool WritePng(const std::string& file, int width, int height,
                         const std::vector<uint8_t>& rgbaBottomUp, std::string& error);
};

}  // namespace eng
