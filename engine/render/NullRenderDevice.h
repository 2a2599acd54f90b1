#pragma once
// eng::NullRenderDevice: the device of headless runs. Frames are built (so statistics, culling and
// component state behave as with a GPU) and then dropped.
#include "engine/render/RenderDevice.h"

namespace eng {

class NullRenderDevice : public RenderDevice {
public:
    bool isNull() const override { return true; }
    void Submit(const FrameData&) override { ++m_Frames; }
    bool ReadPixels(int, int, int, int, std::vector<uint8_t>&) override { return false; }
    void ReleaseMesh(int) override {}
    void ReleaseTexture(int) override {}
    std::string description() const override { return "null renderer"; }
    // Frames handed to the device so far.
    int64_t frames() const { return m_Frames; }

private:
    int64_t m_Frames = 0;
};

}  // namespace eng
