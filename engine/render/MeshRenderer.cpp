/*
 * Draws the filter's mesh once per material slot, handing each draw to the collector. When the
 * caller passes sources, the first kSources slots go out through AddMeshInstance with one source
 * each and later slots through AddMesh. ResolveSources fills such an array without drawing, and
 * SourcesHold tells whether it still matches; the three loops pair slots with sub-meshes alike and
 * must stay in step.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderCollector.h"
#include "engine/serialize/Reflect.h"

#include <cstring>

namespace eng {

MR_DEFINE_TYPE(MeshRenderer)

MeshFilter* MeshRenderer::Filter() const {
    // Cached after the first hit; while there is none, each call looks again, so a filter added
    // later is found.
    if (!m_Filter) m_Filter = GetComponent<MeshFilter>();
    return m_Filter.get();
}

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = Filter();
    if (!f || !f->sharedMesh()) return Renderer::bounds();
    const Bounds& local = f->sharedMesh()->bounds();
    const Transform& t = *transform();
    const uint64_t version = t.version();  // new whenever the world pose changed
    // The version covers movement and the byte comparison covers a swapped or edited mesh. Bytes
    // that differ for equal values only cost a recomputation.
    if (version != m_BoundsVersion || std::memcmp(&local, &m_BoundsFrom, sizeof(Bounds)) != 0) {
        m_WorldBounds = TransformBounds(local, t.localToWorldMatrix());
        m_BoundsFrom = local;
        m_BoundsVersion = version;
    }
    return m_WorldBounds;
}

void MeshRenderer::Collect(RenderCollector& out) {
    if (!m_Sources) m_Sources = std::make_unique<InstanceSource[]>(kSources);
    out.FullDetailOnly();  // coarse meshes are for models
    CollectAt(out, transform()->localToWorldMatrix(), m_Sources.get());
}

void MeshRenderer::CollectAt(RenderCollector& out, const Matrix4x4& model, InstanceSource* sources) {
    MeshFilter* f = Filter();
    if (!f || !f->sharedMesh()) return;
    const Mesh& mesh = *f->sharedMesh();
    if (mesh.indices.empty()) return;
    size_t slots = materialSlotCount();  // MaterialAt skips destroyed materials
    int subMeshes = mesh.subMeshCount();
    for (size_t i = 0; i < slots; ++i) {
        const Material* mat = MaterialAt(i);
        if (!mat) continue;
        // With 2 sub-meshes and 3 slots, the slots draw sub-meshes 0, 1 and 1.
        int sub = std::min(static_cast<int>(i), subMeshes - 1);
        if (sources && i < kSources)
            out.AddMeshInstance(mesh, sub, *mat, EffectiveBlock(static_cast<int>(i)), model, sortingOrder(),
                                sources[i]);
        else
            out.AddMesh(mesh, sub, *mat, EffectiveBlock(static_cast<int>(i)), model, sortingOrder());
    }
}

size_t MeshRenderer::ResolveSources(const RenderCollector& out, InstanceSource* sources) {
    const size_t slots = materialSlotCount();
    MeshFilter* f = Filter();
    const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
    for (size_t i = 0; i < slots && i < kSources; ++i) {
        InstanceSource& src = sources[i];
        const Material* mat = MaterialAt(i);
        // An empty slot still records the mesh, possibly null, so SourcesHold notices when another
        // one takes its place.
        if (!mat || !mesh || mesh->indices.empty()) {
            src.valid = false;
            src.material = nullptr;
            src.mesh = mesh;
            continue;
        }
        const int sub = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
        out.Resolve(*mesh, sub, *mat, EffectiveBlock(static_cast<int>(i)), sortingOrder(), src);
    }
    // The full count, not capped at kSources, so that SourcesHold also sees a change among the
    // later slots.
    return slots;
}

bool MeshRenderer::SourcesHold(const InstanceSource* sources, size_t slots) {
    if (materialSlotCount() != slots) return false;
    MeshFilter* f = Filter();
    const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
    for (size_t i = 0; i < slots && i < kSources; ++i) {  // slots past the sources resolve at every draw
        const InstanceSource& src = sources[i];
        const Material* mat = MaterialAt(i);
        if (!mat || !mesh || mesh->indices.empty()) {
            // Must mirror what ResolveSources writes for an empty slot, or such a slot would never
            // count as up to date.
            if (src.valid || src.material || src.mesh != mesh) return false;
            continue;
        }
        const int sub = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
        if (!RenderCollector::SourceHolds(src, *mesh, sub, *mat, EffectiveBlock(static_cast<int>(i)))) return false;
    }
    return true;
}

}  // namespace eng
