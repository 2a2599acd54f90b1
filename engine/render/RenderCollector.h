#pragma once
// eng::RenderCollector: what a renderer sees while the frame is built for one camera: the camera, and
// the calls that add draws. Used by Renderer subclasses (Collect); the render system turns the draws
// into sorted, instanced batches.
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Shader.h"

#include <cstdint>
#include <vector>

namespace eng {

class Material;
class Mesh;
class ModelDraw;
class PropertySheet;
class Shader;
class Texture;

// One draw before batching.
struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    const Shader* shader = nullptr;
    const Material* material = nullptr;
    const Texture* texture = nullptr;
    const Mesh* mesh = nullptr;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
    InstanceData instance;
    int queue = 2000;
    int sortingOrder = 0;
    float depth = 0;  // distance along the camera's view direction
    bool cullBack = true;
    bool instancing = true;
    int instanceList = -1;  // >= 0: the draw stands for every instance gathered in that InstanceList
                            // (Model: for every record of that ModelGroup)
    int modelDraw = -1;     // Model: which of the group's draws (ModelDraw::draws)
    TextStyle text;
};

// Whether drawing reads a draw's material itself. Text reads its outline and face from it; every other
// draw takes from its material only what the draw item already holds (shader, texture, queue, colour and
// tiling), so opaque draws of different materials that agree on those share one instanced batch.
inline bool DrawReadsMaterial(const DrawItem& d) {
    return !d.shader || d.shader->program() == ShaderProgram::Text;
}

// The instances of one opaque mesh state (or every blob shadow) gathered straight into a list for one
// camera (models of a crowd: a part's draw costs one instance record, not a draw item of its own to sort).
struct InstanceList {
    DrawItem item;  // the state; instance and depth: the first and the nearest instance
    std::vector<InstanceData> instances;
    // Whether a draw of this state belongs here.
    bool Holds(const DrawItem& d) const {
        return d.kind == item.kind && d.shader == item.shader && (d.material == item.material || !DrawReadsMaterial(d)) &&
               d.texture == item.texture && d.mesh == item.mesh && d.indexStart == item.indexStart && d.indexCount == item.indexCount &&
               d.queue == item.queue && d.cullBack == item.cullBack;
    }
};

// The index ranges of a sub-mesh at each level of detail: level 0 the full mesh, 1 and 2 its coarse
// versions (a level the mesh lacks repeats the level before it). Without coarse versions every level is
// the full range.
struct DetailRanges {
    static constexpr int kLevels = 3;
    bool hasCoarse = false;  // some level is coarser than the full mesh
    uint32_t start[kLevels] = {};
    uint32_t count[kLevels] = {};
    bool operator==(const DetailRanges&) const = default;
};

// What one material slot of a renderer drawn often resolved to (state, colour, tiling), kept while the
// material, the property block and the mesh stay as they were; and the instance list it went to.
struct InstanceSource {
    const Material* material = nullptr;
    uint64_t materialVersion = 0;
    const PropertySheet* block = nullptr;
    uint64_t blockVersion = 0;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    int subMesh = -1;
    bool valid = false;
    DrawItem item;
    int list = -1;
    DetailRanges ranges;
};

// The records of the models of one camera that draw alike (one ModelDraw at one level of detail).
struct ModelGroup {
    const ModelDraw* draw = nullptr;
    int level = 0;  // 0: full meshes; 1, 2: coarse levels
    float depth = 0;  // the nearest record's
    int sortingOrder = 0;
    std::vector<ModelRecord> records;
    bool placed = false;      // whether the records were copied into the frame yet
    uint32_t firstRecord = 0;  // where they were
};

// World bounds of local bounds under a matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

class RenderCollector {
public:
    RenderCollector(FrameData& frame, std::vector<DrawItem>& items, const Matrix4x4& view,
                    const Matrix4x4& viewProjection, const Vector3& cameraPosition,
                    const Quaternion& cameraRotation, std::vector<InstanceList>* lists = nullptr,
                    std::vector<ModelGroup>* groups = nullptr);

    const Matrix4x4& view() const { return m_View; }
    const Matrix4x4& viewProjection() const { return m_ViewProjection; }
    const Vector3& cameraPosition() const { return m_CameraPosition; }
    // The camera's axes in the world (billboards face the camera with them).
    const Vector3& cameraRight() const { return m_Right; }
    const Vector3& cameraUp() const { return m_Up; }
    const Vector3& cameraForward() const { return m_Forward; }
    // Whether world bounds touch the camera's view volume.
    bool IsVisible(const Bounds& worldBounds) const;

    // Level of detail. A model's radius on screen (its bounds', in pixels) decides which of its meshes'
    // levels its parts draw: the full meshes (level 0), the coarse ones (level 1) below the view's
    // coarse threshold, the coarsest (level 2) below its coarsest threshold. The coarse threshold is
    // never under kCoarseBelowPixels; when more than kDetailedModels models with coarse meshes are in
    // view it rises so that only about that many of the largest keep their full detail. The coarsest
    // level is for crowds only: its threshold is 0 (nothing) until more than kCoarseModels are in view,
    // and then leaves level 0 or 1 to about that many of the largest. Both thresholds come from what the
    // frame before drew (NextCoarseBelow, NextCoarsestBelow). A model goes back to a finer level only
    // once it is kCoarseHysteresis times that level's threshold (no flicker at the edge).
    static constexpr float kCoarseBelowPixels = 6.0f;
    static constexpr float kCoarseHysteresis = 1.25f;
    static constexpr int kDetailedModels = 64;
    static constexpr int kCoarseModels = 192;

    // Pixels per world unit at distance 1 in front of the camera: the projection's vertical scale times
    // half the view's height in pixels. 0 (the default) never finds anything small.
    void SetPixelScale(float pixelsAtUnitDistance) { m_PixelScale = pixelsAtUnitDistance; }
    // The view's thresholds for this frame (the coarse one raised to kCoarseBelowPixels).
    void SetCoarseBelow(float pixels) { m_CoarseBelow = pixels > kCoarseBelowPixels ? pixels : kCoarseBelowPixels; }
    void SetCoarsestBelow(float pixels) { m_CoarsestBelow = pixels > 0.0f ? pixels : 0.0f; }
    // A renderer's radius on screen in pixels (0 when the camera is inside its bounds or there is no
    // pixel scale).
    float PixelRadius(const Bounds& worldBounds) const;
    // Starts the draws of one renderer: the level of detail of its instanced draws, from its bounds and
    // `level`, the renderer's own level from its last frame (updated here).
    void BeginRenderer(const Bounds& worldBounds, uint8_t& level);
    // The thresholds that leave full detail to the kDetailedModels largest models of this frame, and
    // keep the kCoarseModels largest finer than level 2.
    float NextCoarseBelow() const;
    float NextCoarsestBelow() const;
    // The current renderer draws its full meshes whatever its size, and they count for no budget.
    void FullDetailOnly() {
        m_Level = 0;
        m_Bucket = -1;
    }
    bool coarse() const { return m_Level > 0; }
    // The current renderer's level of detail: 0 (full) to Mesh::kCoarseLevels.
    int detailLevel() const { return m_Level; }
    float DepthOf(const Vector3& worldPoint) const {
        return glm::dot(worldPoint - m_CameraPosition, m_Forward);
    }

    // A mesh's sub-mesh with a material and an optional property block ("_BaseColor", "_BaseMap" and
    // "_BaseMap_ST" of the block win over the material's).
    void AddMesh(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                 const Matrix4x4& model, int sortingOrder);
    // The same draw, gathered into the instance list of its state when it is opaque and instanced
    // (otherwise as AddMesh). `source` keeps what the slot resolved to between frames. While coarse()
    // is set, a mesh with coarse levels draws the renderer's level (or the coarsest it has) instead.
    void AddMeshInstance(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                         const Matrix4x4& model, int sortingOrder, InstanceSource& source);
    // Instance lists in use (the first listCount() of the lists given at construction).
    int listCount() const { return m_ListCount; }
    // Whether a resolved draw is gathered into instance lists (opaque and instanced) rather than sorted
    // on its own.
    static bool Gathered(const DrawItem& item) { return item.instancing && item.queue < kFirstBlendedQueue; }
    // Queues from here on are blended and sorted back to front (as the render system orders them).
    static constexpr int kFirstBlendedQueue = 2500;

    // Brings what a material slot resolves to up to date (false: the slot draws nothing). With
    // SourceHolds true the source is already current.
    bool Resolve(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                 int sortingOrder, InstanceSource& source) const;
    static bool SourceHolds(const InstanceSource& source, const Mesh& mesh, int subMesh,
                            const Material& material, const PropertySheet* block);

    // Models shown in a shared pose: whether the collector takes one record per model (AddModel)
    // instead of each part's instances (it was given groups and the device composes the poses).
    bool takesModels() const { return m_Groups != nullptr; }
    // The frame being built (a shared pose's relative matrices are copied into it once).
    FrameData& frame() { return m_Frame; }
    // One record for a model drawing `draw`: its root's world matrix and the first of its pose's
    // relative matrices in the frame. Chooses the level of detail as AddMeshInstance does; `hint` is the
    // model's group from its last call.
    void AddModel(const ModelDraw& draw, const Matrix4x4& root, uint32_t pose, int sortingOrder, int& hint);
    // Groups with fewer than `minRecords` records are drawn as the parts' instances after all (into
    // the instance lists, where they join other models of the same states); the rest stay groups.
    void FinishModels(size_t minRecords);
    // Groups in use (the first groupCount() of the groups given at construction).
    int groupCount() const { return m_GroupCount; }
    // A mesh with explicit instance values (sprites).
    void AddInstance(const Mesh& mesh, int subMesh, const Shader& shader, const Material* material,
                     const Texture* texture, const InstanceData& instance, int queue, int sortingOrder);

    // Room for `quads` quads of dynamic geometry (4 vertices each, indices written here). Returns the
    // first vertex; `firstIndex` receives the first index of the range. The pointer is valid until the
    // next allocation.
    DynamicVertex* AllocateQuads(int quads, uint32_t& firstIndex);
    // Room for `shapes` eight-cornered shapes (8 vertices each, corners in order round the edge; indices
    // written here as a fan from the first corner). As AllocateQuads otherwise.
    DynamicVertex* AllocateOctagons(int shapes, uint32_t& firstIndex);
    // Pixels per world unit at the nearest point of world bounds (0 without a pixel scale; very large
    // when the camera is at or inside them).
    float PixelsPerUnitNear(const Bounds& worldBounds) const;
    // Arbitrary dynamic geometry: copies vertices and indices (relative to the first given vertex).
    uint32_t AddGeometry(const DynamicVertex* vertices, size_t vertexCount, const uint32_t* indices,
                         size_t indexCount);
    // Draws a range of dynamic indices with a model matrix and tint.
    void AddDynamic(const Shader& shader, const Material* material, const Texture* texture,
                    const Matrix4x4& model, const Color& tint, uint32_t firstIndex, uint32_t indexCount,
                    int queue, int sortingOrder, float depth, const TextStyle* text = nullptr);
    // A soft shadow disc on the ground at a world point (gathered into an instance list of their own
    // when the collector has lists).
    void AddBlobShadow(const Vector3& groundPoint, float radius, float opacity);

    int itemCount() const { return static_cast<int>(m_Items.size()); }

private:
    // Fills a mesh draw (false when the sub-mesh is empty).
    bool MakeMeshItem(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                      const Matrix4x4& model, int sortingOrder, DrawItem& item) const;

    // The instance list of an opaque state (made if there is none yet); `hint` is tried first.
    InstanceList& ListFor(const DrawItem& item, int sortingOrder, float depth, int& hint);
    // The current renderer's level of detail: counts it for the thresholds.
    int CountCoarseModel();

    FrameData& m_Frame;
    std::vector<DrawItem>& m_Items;
    std::vector<InstanceList>* m_Lists;
    int m_ListCount = 0;
    std::vector<ModelGroup>* m_Groups;
    int m_GroupCount = 0;
    Matrix4x4 m_View;
    Matrix4x4 m_ViewProjection;
    Vector3 m_CameraPosition;
    Vector3 m_Right, m_Up, m_Forward;
    Vector4 m_Planes[6];
    // The view volume's planes by component (the reaches: the normals' components made positive).
    static constexpr int kCullPlanes = 8;
    struct CullPlanes {
        alignas(16) float x[kCullPlanes], y[kCullPlanes], z[kCullPlanes], w[kCullPlanes];
        alignas(16) float reachX[kCullPlanes], reachY[kCullPlanes], reachZ[kCullPlanes];
    } m_Cull;
    Vector4 m_ClipW;          // the combined matrix's last row: a point's clip w (its depth)
    float m_PixelScale = 0.0f;
    float m_CoarseBelow = kCoarseBelowPixels;
    float m_CoarsestBelow = 0.0f;
    int m_Level = 0;
    // The models with coarse meshes of this frame by their radius on screen, one pixel a bucket; the
    // current renderer's bucket (-1: none) and whether it was counted.
    static constexpr int kSizeBuckets = 128;
    int m_Models[kSizeBuckets] = {};
    int m_Bucket = 0;
    bool m_Counted = false;
    int m_ShadowList = -1;  // the list of the blob shadows, once there is one
};

}  // namespace eng
