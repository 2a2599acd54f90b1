#pragma once
// eng::RenderCollector: what a renderer sees while the frame is built for one camera: the camera, and
// the calls that add draws. Used by Renderer subclasses (Collect); the render system turns the draws
// into sorted, instanced batches.
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

#include <cstdint>
#include <vector>

namespace eng {

class Material;
class Mesh;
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
    TextStyle text;
};

// The instances of one opaque mesh state gathered straight into a list for one camera (models of a
// crowd: a part's draw costs one instance record, not a draw item of its own to sort).
struct InstanceList {
    DrawItem item;  // the state; instance and depth: the first and the nearest instance
    std::vector<InstanceData> instances;
    // Whether a draw of this state belongs here.
    bool Holds(const DrawItem& d) const {
        return d.shader == item.shader && d.material == item.material && d.texture == item.texture &&
               d.mesh == item.mesh && d.indexStart == item.indexStart && d.indexCount == item.indexCount &&
               d.queue == item.queue && d.cullBack == item.cullBack;
    }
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
};

// World bounds of local bounds under a matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

class RenderCollector {
public:
    RenderCollector(FrameData& frame, std::vector<DrawItem>& items, const Matrix4x4& view,
                    const Matrix4x4& viewProjection, const Vector3& cameraPosition,
                    const Quaternion& cameraRotation, std::vector<InstanceList>* lists = nullptr);

    const Matrix4x4& view() const { return m_View; }
    const Matrix4x4& viewProjection() const { return m_ViewProjection; }
    const Vector3& cameraPosition() const { return m_CameraPosition; }
    // The camera's axes in the world (billboards face the camera with them).
    const Vector3& cameraRight() const { return m_Right; }
    const Vector3& cameraUp() const { return m_Up; }
    const Vector3& cameraForward() const { return m_Forward; }
    // Whether world bounds touch the camera's view volume.
    bool IsVisible(const Bounds& worldBounds) const;
    float DepthOf(const Vector3& worldPoint) const {
        return glm::dot(worldPoint - m_CameraPosition, m_Forward);
    }

    // A mesh's sub-mesh with a material and an optional property block ("_BaseColor", "_BaseMap" and
    // "_BaseMap_ST" of the block win over the material's).
    void AddMesh(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                 const Matrix4x4& model, int sortingOrder);
    // The same draw, gathered into the instance list of its state when it is opaque and instanced
    // (otherwise as AddMesh). `source` keeps what the slot resolved to between frames.
    void AddMeshInstance(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                         const Matrix4x4& model, int sortingOrder, InstanceSource& source);
    // Instance lists in use (the first listCount() of the lists given at construction).
    int listCount() const { return m_ListCount; }
    // A mesh with explicit instance values (sprites).
    void AddInstance(const Mesh& mesh, int subMesh, const Shader& shader, const Material* material,
                     const Texture* texture, const InstanceData& instance, int queue, int sortingOrder);

    // Room for `quads` quads of dynamic geometry (4 vertices each, indices written here). Returns the
    // first vertex; `firstIndex` receives the first index of the range. The pointer is valid until the
    // next allocation.
    DynamicVertex* AllocateQuads(int quads, uint32_t& firstIndex);
    // Arbitrary dynamic geometry: copies vertices and indices (relative to the first given vertex).
    uint32_t AddGeometry(const DynamicVertex* vertices, size_t vertexCount, const uint32_t* indices,
                         size_t indexCount);
    // Draws a range of dynamic indices with a model matrix and tint.
    void AddDynamic(const Shader& shader, const Material* material, const Texture* texture,
                    const Matrix4x4& model, const Color& tint, uint32_t firstIndex, uint32_t indexCount,
                    int queue, int sortingOrder, float depth, const TextStyle* text = nullptr);
    // A soft shadow disc on the ground at a world point.
    void AddBlobShadow(const Vector3& groundPoint, float radius, float opacity);

    int itemCount() const { return static_cast<int>(m_Items.size()); }

private:
    // Fills a mesh draw (false when the sub-mesh is empty).
    bool MakeMeshItem(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                      const Matrix4x4& model, int sortingOrder, DrawItem& item) const;

    FrameData& m_Frame;
    std::vector<DrawItem>& m_Items;
    std::vector<InstanceList>* m_Lists;
    int m_ListCount = 0;
    Matrix4x4 m_View;
    Matrix4x4 m_ViewProjection;
    Vector3 m_CameraPosition;
    Vector3 m_Right, m_Up, m_Forward;
    Vector4 m_Planes[6];
    Vector3 m_PlaneReach[6];  // the planes' normals, each component made positive
};

}  // namespace eng
