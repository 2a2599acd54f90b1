/*
 * Keeps a mesh's derived data in step with its public arrays and loads meshes from JSON. After
 * editing the arrays, callers run MarkChanged, which refreshes the bounds and raises the version;
 * coarse geometry has to be set after that, because MarkChanged drops it.
 */
#include "engine/render/Mesh.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/AssetFile.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>

namespace eng {

MR_DEFINE_TYPE(Mesh)

Mesh::Mesh() = default;
// The render system may already be gone when a mesh dies, hence the null check.
Mesh::~Mesh() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->ReleaseMesh(*this);
}

void Mesh::MarkChanged() {
    if (vertices.empty()) {
        m_Bounds = Bounds();
    } else {
        // Starting from a vertex instead of zero keeps the origin out of the box: x from 2 to 6
        // gives centre 4 and size 4.
        Vector3 lo = vertices[0], hi = vertices[0];
        for (const Vector3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        m_Bounds = Bounds((lo + hi) * 0.5f, hi - lo);
    }
    // Only a differing count triggers this. After moving vertices without adding any, call
    // RecalculateNormals yourself.
    if (normals.size() != vertices.size()) RecalculateNormals();
    for (auto& c : m_Coarse)
        c.reset();
    ++m_Version;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Triangles naming a vertex that does not exist are skipped.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left unnormalised, the cross product's length is twice the triangle's area, so larger
        // faces weigh more.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals)
        n = Vec::Normalized(n);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    indices.clear();
    subMeshes.clear();
    MarkChanged();
}

const Mesh::Geometry* Mesh::coarse(int level) const {
    return level >= 1 && level <= kCoarseLevels ? m_Coarse[level - 1].get() : nullptr;
}

void Mesh::SetCoarse(Geometry coarse, int level) {
    if (level < 1 || level > kCoarseLevels) return;
    m_Coarse[level - 1] = std::make_shared<const Geometry>(std::move(coarse));
    ++m_Version;  // the GPU copy gains the coarse triangles
}

Mesh::SubMesh Mesh::GetCoarseSubMesh(int index, int level) const {
    const Geometry* g = coarse(level);
    if (!g || index != 0) return {};
    // With 36 own indices and 12 at level 1, level 2 starts at 48; a missing level 1 adds nothing.
    size_t start = indices.size();
    for (int l = 1; l < level; ++l)
        if (const Geometry* before = coarse(l)) start += before->indices.size();
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(g->indices.size())};
}

Mesh::SubMesh Mesh::GetSubMesh(int index) const {
    if (subMeshes.empty()) return index == 0 ? SubMesh{0, static_cast<uint32_t>(indices.size())} : SubMesh{};
    if (index < 0 || index >= static_cast<int>(subMeshes.size())) return {};
    return subMeshes[static_cast<size_t>(index)];
}

namespace {
std::shared_ptr<Asset> LoadMesh(const std::string&, const std::string& file, const TypeInfo&,
                                std::string& error) {
    Json j;
    if (!AssetFile::ReadJson(file, j, error)) return nullptr;
    std::string why;
    std::shared_ptr<Mesh> mesh = MeshBuilder::FromJson(j, why);
    if (!mesh) {
        error = file + " " + why;
        return nullptr;
    }
    return mesh;
}

// Registers the loader during static initialisation.
const bool s_MeshLoader = [] {
    ResourceStore::RegisterLoader(Mesh::StaticType(), {".json"}, LoadMesh);
    return true;
}();
}  // namespace

}  // namespace eng
