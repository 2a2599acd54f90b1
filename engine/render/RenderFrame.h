#pragma once
// What the renderer hands to a render device for one frame: per-view passes of batches, the instance
// data of instanced draws and the dynamic geometry (particles, text, screen overlays) built this frame.
// Plain data; the GL device uploads and draws it, the null device ignores it.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

// An allocator for vectors of plain records that are written in full right after they are added:
// growing such a vector (resize) leaves the new elements as they are instead of filling them first.
template <class T>
struct GrowUninitialized : std::allocator<T> {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    template <class U>
    struct rebind {
        using other = GrowUninitialized<U>;
    };
    GrowUninitialized() = default;
    template <class U>
    GrowUninitialized(const GrowUninitialized<U>&) noexcept {}
    // A new element without a value: left for the writer.
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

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

// The frame's dynamic vertices: growing leaves the new ones for their writer to fill.
using DynamicVertices = std::vector<DynamicVertex, GrowUninitialized<DynamicVertex>>;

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
    Model,       // instanced draws of a sub-mesh for model parts, posed from model records (below)
};

// One model drawn from a shared pose, for one view: its root's world matrix and where the relative
// matrices of its pose start in FrameData::poses. Every part of the model draws from this one record.
struct ModelRecord {
    Matrix4x4 root{1.0f};
    uint32_t pose = 0;
    uint32_t unused[3] = {};
};

// A part a Model batch draws for each record: its node in the pose (-1: the root itself, no relative
// matrix), its colour and its texture scale/offset.
struct ModelPart {
    int32_t node = -1;
    Vector4 color{1.0f};
    Vector4 st{1, 1, 0, 0};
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
    uint32_t firstInstance = 0;  // Model: the first of its records in FrameData::records
    uint32_t instanceCount = 1;  // Model: records times partsPerRecord
    bool cullBack = true;
    TextStyle text;
    // Model: instance i draws part firstPart + i % partsPerRecord (of FrameData::parts) for record
    // firstInstance + i / partsPerRecord.
    uint32_t firstPart = 0;
    uint32_t partsPerRecord = 1;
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
    DynamicVertices vertices;  // grown by their writers
    std::vector<uint32_t> indices;
    // Model batches: the records, the parts they draw and the relative matrices of the shared poses
    // used this frame (each pose once, whatever number of models and views show it).
    std::vector<ModelRecord> records;
    std::vector<ModelPart> parts;
    std::vector<Matrix4x4> poses;
    uint64_t serial = 0;  // new for every frame built (a pose is copied into `poses` once per frame)

    void Clear() {
        views.clear();
        batches.clear();
        instances.clear();
        vertices.clear();
        indices.clear();
        records.clear();
        parts.clear();
        poses.clear();
    }

    // Instance i of a batch as the device draws it: for Model batches the part's pose relative to the
    // root composed with the record's root matrix (what the vertex shader does), otherwise the instance.
    InstanceData Instance(const DrawBatch& b, uint32_t i) const {
        if (b.kind != DrawKind::Model) return instances[b.firstInstance + i];
        const ModelRecord& r = records[b.firstInstance + i / b.partsPerRecord];
        const ModelPart& p = parts[b.firstPart + i % b.partsPerRecord];
        return InstanceData{p.node < 0 ? r.root : r.root * poses[r.pose + static_cast<uint32_t>(p.node)], p.color, p.st};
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
