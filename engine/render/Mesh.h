#pragma once
// eng::Mesh: triangles with positions, normals, texture coordinates and vertex colours, split into
// sub-meshes (one per material slot of a MeshRenderer). Front faces wind clockwise seen from outside.
//
// Made in code (MeshBuilder: box, sphere, capsule, cylinder, cone, plane, quad, torus) or loaded from the
// store ("Meshes/Box" = assets/Meshes/Box.json):
//   {"primitive": "Sphere", "radius": 0.5, "segments": 12, "rings": 8}
//   {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...], "uv": [[u, v], ...], "colors": ["#FF0000",
//   ...]}
// (normals are computed when a file gives none).
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Mesh : public Asset {
    MR_TYPE(Mesh, Asset)
    Mesh();
    ~Mesh() override;

    // A range of the index list drawn with one material.
    struct SubMesh {
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
    };

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // one per vertex (or empty: computed by RecalculateNormals)
    std::vector<Vector2> uv;        // one per vertex, or empty
    std::vector<Color32> colors;    // one per vertex, or empty (white)
    std::vector<uint32_t> indices;  // three per triangle
    // Empty: one sub-mesh over every index.
    std::vector<SubMesh> subMeshes;

    // Call after editing the arrays: recomputes the bounds and has the renderer upload the mesh again.
    void MarkChanged();
    // Per-vertex normals averaged from the faces that use each vertex.
    void RecalculateNormals();
    void Clear();

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int index) const;
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Local bounds of the vertices.
    const Bounds& bounds() const { return m_Bounds; }
    // Incremented by MarkChanged.
    uint64_t version() const { return m_Version; }

    // Triangles of a mesh's coarse version (no asset of their own).
    struct Geometry {
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;
        std::vector<Vector2> uv;
        std::vector<uint32_t> indices;  // into this geometry's vertices
    };
    // Coarser versions of this mesh (the same shape and size with fewer segments, one sub-mesh), drawn
    // for models that are small on screen: level 1 (about half the segments) and level 2 (about a quarter,
    // for the smallest); null when there is none. They go to the GPU with the mesh, after its own vertices
    // and indices, level 1 first. MarkChanged drops them, as an edited mesh no longer matches them.
    static constexpr int kCoarseLevels = 2;
    const Geometry* coarse(int level = 1) const;
    void SetCoarse(Geometry coarse, int level = 1);
    // The range drawn for sub-mesh `index` at a coarse level: in the indices as uploaded (the coarse
    // ones follow `indices`); empty without that level or for a sub-mesh other than the first.
    SubMesh GetCoarseSubMesh(int index, int level = 1) const;

private:
    Bounds m_Bounds;
    uint64_t m_Version = 1;
    std::shared_ptr<const Geometry> m_Coarse[kCoarseLevels];
};

}  // namespace eng
