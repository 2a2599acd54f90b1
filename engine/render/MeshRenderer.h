#pragma once
// eng::MeshRenderer: draws the mesh of the MeshFilter on its object, sub-mesh i with material slot i
// (extra slots draw the last sub-mesh again, as usual engines do; missing slots draw nothing).
// Renderers of the same mesh and material are drawn together in one instanced call.
#include "engine/render/RenderCollector.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace eng {

class MeshFilter;

class MeshRenderer : public Renderer {
    MR_TYPE(MeshRenderer, Renderer)

    // The mesh's box carried into the world; kept while the transform's version and the mesh's box stay
    // the same (most renderers of a scene stand still).
    Bounds bounds() const override;
    // Adds the draws of every material slot with this world matrix (a ModelRenderer passes the part's
    // pose worked out from its model's root). With `sources` (one per slot, kSources at most), opaque
    // draws go to the collector's instance lists, the sources keeping what each slot resolved to.
    static constexpr size_t kSources = 4;
    void CollectAt(RenderCollector& out, const Matrix4x4& model, InstanceSource* sources = nullptr);
    // Brings `sources` (kSources of them) up to date with what the material slots resolve to without
    // drawing (an empty slot leaves its source invalid); returns the number of slots.
    size_t ResolveSources(const RenderCollector& out, InstanceSource* sources);
    // Whether `sources`, resolved for `slots` slots, still hold what the slots resolve to (the first
    // kSources of them).
    bool SourcesHold(const InstanceSource* sources, size_t slots);

protected:
    void Collect(RenderCollector& out) override;

private:
    MeshFilter* Filter() const;
    mutable Ref<MeshFilter> m_Filter;
    // The last world box, with the transform version and local box it was made from.
    mutable Bounds m_WorldBounds;
    mutable Bounds m_BoundsFrom;
    mutable uint64_t m_BoundsVersion = 0;
    // What the slots resolved to when this renderer draws itself (made at its first draw): its opaque
    // draws go to the instance lists too, at full detail.
    std::unique_ptr<InstanceSource[]> m_Sources;
};

}  // namespace eng
