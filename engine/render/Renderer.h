#pragma once
// eng::Renderer: the base of components that draw (MeshRenderer, SpriteRenderer, TextMesh,
// ParticleSystem, BlobShadow). Holds the material slots and the per-renderer property blocks.
//
// Materials: `sharedMaterials()` are the assets as set (shared with every renderer using them);
// `materials()` replaces them, on first use, by copies that belong to this renderer alone (later calls
// return the same copies). A material destroyed with Object::Destroy leaves its slot empty.
//
// Property blocks override material values for this renderer, per material slot or for all slots (a
// slot's own block wins over the all-slots block). They are copied in and out:
//   renderer->GetPropertyBlock(block, 0); block.SetColor(id, c); renderer->SetPropertyBlock(&block, 0);
//
// Subclasses that override OnEnable/OnDisable call the Renderer versions (they register the renderer
// with the render system).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <memory>
#include <vector>

namespace eng {

class Material;
class RenderCollector;

class Renderer : public Component {
    MR_TYPE(Renderer, Component)
    Renderer();
    ~Renderer() override;

    void OnEnable() override;
    void OnDisable() override;

    // ---- Materials ----
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const;
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Per-renderer copies of every slot's material (made on the first call, kept afterwards).
    const std::vector<std::shared_ptr<Material>>& materials();
    // The copy of slot 0 (see materials()); null when the renderer has no material.
    std::shared_ptr<Material> material();

    // ---- Property blocks ----
    void GetPropertyBlock(MaterialPropertyBlock& dest) const;
    void GetPropertyBlock(MaterialPropertyBlock& dest, int materialIndex) const;
    // Copies the block into the renderer; null removes it.
    void SetPropertyBlock(const MaterialPropertyBlock* block);
    void SetPropertyBlock(const MaterialPropertyBlock* block, int materialIndex);
    bool HasPropertyBlock() const;
    // The block that applies to a slot (its own, else the all-slots one), or null.
    const PropertySheet* EffectiveBlock(int materialIndex) const;

    // ---- Drawing ----
    // World-space bounds used for culling.
    virtual Bounds bounds() const;
    // Order among transparent renderers at similar depth (higher draws later, on top).
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    // Whether some camera drew this renderer (or the model renderer drawing it) in the last rendered
    // frame.
    bool isVisible() const;

protected:
    friend class RenderSystem;
    friend class ModelRenderer;
    // Adds this renderer's draws for one camera.
    virtual void Collect(RenderCollector& out) = 0;
    // The material of a slot, or null for an empty or destroyed slot.
    const Material* MaterialAt(size_t slot) const;
    // The number of material slots (empty and destroyed ones included).
    size_t materialSlotCount() const { return m_Materials.size(); }

private:
    void PruneDestroyed() const;

    mutable std::vector<std::shared_ptr<Material>> m_Materials;
    int m_SortingOrder = 0;

    std::vector<const Material*> m_Copies;  // slots holding copies made by materials()
    MaterialPropertyBlock m_Block;
    bool m_HasBlock = false;
    std::vector<std::unique_ptr<MaterialPropertyBlock>> m_SlotBlocks;
    int m_RegistryIndex = -1;
    int64_t m_VisibleFrame = -1;
    bool m_DrawnByModel = false;  // a ModelRenderer above culls and draws it
    uint8_t m_DetailLevel = 0;  // level of detail when last drawn (0: full meshes; 1, 2: coarse ones)
};

}  // namespace eng
