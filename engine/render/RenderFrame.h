#pragma once
// What the renderer hands to a render device for one frame: per-view passes of batches, the instance
// data of instanced draws and the dynamic geometry (particles, text, screen overlays) built this frame.
// Plain data; the GL device uploads and draws it, the null device ignores it.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace eng {

class Material;
class Mesh;
class Shader;
class Texture;

// Per-instance data of a drawn mesh: world matrix, colour and texture scale/offset.
struct InstanceData {
    Matrix4x4 model{1.0f};
    Vector4 color{1.0f};
    Vector4 st{1, 1, 0, 0};
};

// A vertex of geometry built on the CPU each frame (particles, text, screen overlays).
struct DynamicVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};
    Color32 color{255, 255, 255, 255};
};

// Signed-distance text parameters (in units of the atlas distance range).
struct TextStyle {
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0.0f;  // 0..1 of the glyph's distance spread
    float dilate = 0.0f;        // > 0 thickens the face (bold)
    float softness = 0.0f;      // extra edge blur
};

enum class DrawKind : uint8_t {
    Mesh,        // instanced draws of a mesh's sub-mesh
    Dynamic,     // dynamic geometry with the model matrix of one instance
    BlobShadow,  // instanced soft discs on the ground
};

struct DrawBatch {
    DrawKind kind = DrawKind::Mesh;
    const Shader* shader = nullptr;
    const Material* material = nullptr;  // may be null (built-in draws); opaque: the first draw's
                                         // (only text draws read it)
    const Texture* texture = nullptr;    // null: white
    const Mesh* mesh = nullptr;
    uint32_t indexStart = 0;  // Mesh: into the mesh's indices; Dynamic: into FrameData::indices
    uint32_t indexCount = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 1;
    bool cullBack = true;
    TextStyle text;
};

// How a view starts.
enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

// Scene lighting: one directional light and a sky-to-ground ambient.
struct LightingSettings {
    Vector3 lightDirection = Vec::Normalized(Vector3(-0.35f, -0.85f, 0.4f));  // direction the light travels
    Color lightColor{0.55f, 0.53f, 0.5f, 1.0f};
    Color skyColor{0.78f, 0.8f, 0.86f, 1.0f};
    Color groundColor{0.5f, 0.47f, 0.45f, 1.0f};
    Color fogColor{0.62f, 0.82f, 0.98f, 1.0f};
    float fogStart = 0.0f;  // fogEnd <= fogStart: no fog
    float fogEnd = 0.0f;
};

struct ViewPass {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Matrix4x4 viewProjection{1.0f};
    Vector3 cameraPosition{0.0f};
    Rect pixelRect;
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color background{0, 0, 0, 1};
    bool lit = true;  // false for screen overlays
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
};

struct FrameData {
    int width = 0;
    int height = 0;
    LightingSettings lighting;
    std::vector<ViewPass> views;
    std::vector<DrawBatch> batches;
    std::vector<InstanceData> instances;
    std::vector<DynamicVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        views.clear();
        batches.clear();
        instances.clear();
        vertices.clear();
        indices.clear();
    }
};

// What one frame cost: what tests and benchmarks read.
struct FrameStats {
    int drawCalls = 0;  // GPU draw commands (an instanced batch counts once)
    int instances = 0;  // meshes and sprites drawn (each instance of a batch counts)
    int triangles = 0;  // triangles submitted
    int views = 0;      // camera passes
    int renderers = 0;  // renderers that passed culling
    int culled = 0;     // renderers skipped as outside every view
};

}  // namespace eng
