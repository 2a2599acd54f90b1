#pragma once
// eng::RenderDevice: the GPU side of the renderer. The render system builds a FrameData each frame and
// hands it over; a device draws it (GlRenderDevice, OpenGL ES 3) or ignores it (NullRenderDevice, for
// headless runs). GPU copies of meshes and textures are keyed by the asset's instance id.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct FrameData;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // True for the device that draws nothing.
    virtual bool isNull() const = 0;
    // Whether the device draws Model batches (parts posed from model records on the GPU); the render
    // system gives a device that does not the parts' instances instead.
    virtual bool drawsModelRecords() const { return true; }
    // Draws a frame into the default framebuffer.
    virtual void Submit(const FrameData& frame) = 0;
    // Reads the framebuffer (RGBA, rows from the bottom). False when there is nothing to read.
    virtual bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) = 0;
    // Forgets the GPU copy of a mesh or texture that is going away.
    virtual void ReleaseMesh(int instanceId) = 0;
    virtual void ReleaseTexture(int instanceId) = 0;
    // A line describing the device ("OpenGL ES 3.2 Mesa ... llvmpipe"), for logs.
    virtual std::string description() const = 0;
};

}  // namespace eng
