/*
 * Registers a drawable component with the render system while it is enabled, and stores its
 * material slots and value overrides. The accessors that hand out materials first empty the slots
 * of destroyed ones, while MaterialAt only tests for them. m_Copies runs parallel to m_Materials
 * and records which slots already hold a private copy, so code that replaces a material must also
 * reset its entry there.
 */
#include "engine/render/Renderer.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(Renderer, m_Materials, m_SortingOrder)

Renderer::Renderer() = default;
Renderer::~Renderer() {
    // The render system keeps raw pointers, so a renderer that still has a registry index here
    // must be taken off its list before the memory goes.
    if (m_RegistryIndex >= 0)
        if (RenderSystem* rs = RenderSystem::Current()) rs->Unregister(this);
}

void Renderer::OnEnable() {
    if (m_DrawnByModel) return;  // culled and drawn with its model
    if (RenderSystem* rs = RenderSystem::Current()) rs->Register(this);
}
void Renderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Unregister(this);
}

// Slots are emptied, not erased, so the later materials keep their indices. Being const, it relies
// on m_Materials being mutable.
void Renderer::PruneDestroyed() const {
    for (auto& m : m_Materials)
        if (m && m->IsDestroyRequested()) m.reset();
}

const std::vector<std::shared_ptr<Material>>& Renderer::sharedMaterials() const {
    PruneDestroyed();
    return m_Materials;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    PruneDestroyed();
    return m_Materials.empty() ? nullptr : m_Materials.front();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_Materials = std::move(materials);
    m_Copies.clear();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_Materials.empty())
        m_Materials.push_back(std::move(material));
    else
        m_Materials[0] = std::move(material);
    // Forgets only slot 0's copy, so the next materials() call copies the new material while other
    // slots keep theirs.
    if (!m_Copies.empty()) m_Copies[0] = nullptr;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    PruneDestroyed();
    m_Copies.resize(m_Materials.size(), nullptr);
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        std::shared_ptr<Material>& m = m_Materials[i];
        // A slot already holding its own copy is skipped, which makes repeated calls cheap and
        // stable. With slots {A, null, B'} and copies {null, null, B'}, only A is instantiated.
        if (!m || m.get() == m_Copies[i]) continue;
        m = Material::Instantiate(*m);
        m_Copies[i] = m.get();
    }
    return m_Materials;
}

std::shared_ptr<Material> Renderer::material() {
    const auto& all = materials();
    return all.empty() ? nullptr : all.front();
}

const Material* Renderer::MaterialAt(size_t slot) const {
    if (slot >= m_Materials.size()) return nullptr;
    const Material* m = m_Materials[slot].get();
    return m && !m->IsDestroyRequested() ? m : nullptr;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& dest) const {
    if (m_HasBlock)
        dest = m_Block;
    else
        dest.Clear();
}

// Reports the slot's own block only: without one, dest is cleared even if an all-slots block is
// set, unlike EffectiveBlock. The sign is tested before the cast, which would turn -1 into a huge
// index.
void Renderer::GetPropertyBlock(MaterialPropertyBlock& dest, int materialIndex) const {
    if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < m_SlotBlocks.size() &&
        m_SlotBlocks[static_cast<size_t>(materialIndex)])
        dest = *m_SlotBlocks[static_cast<size_t>(materialIndex)];
    else
        dest.Clear();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block) {
    if (block) {
        m_Block = *block;
        m_HasBlock = true;
    } else {
        m_Block.Clear();
        m_HasBlock = false;
    }
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block, int materialIndex) {
    if (materialIndex < 0) return;
    size_t i = static_cast<size_t>(materialIndex);
    if (!block) {
        if (i < m_SlotBlocks.size()) m_SlotBlocks[i].reset();
        return;
    }
    // Growing leaves null entries in between: setting index 3 on an empty list makes four, and
    // slots 0 to 2 still use the all-slots block.
    if (i >= m_SlotBlocks.size()) m_SlotBlocks.resize(i + 1);
    if (m_SlotBlocks[i])
        *m_SlotBlocks[i] = *block;
    else
        m_SlotBlocks[i] = std::make_unique<MaterialPropertyBlock>(*block);
}

bool Renderer::HasPropertyBlock() const {
    if (m_HasBlock) return true;
    for (const auto& b : m_SlotBlocks)
        if (b) return true;
    return false;
}

// The two blocks are never merged. A slot block that sets only a colour hides a texture set in the
// all-slots block.
const PropertySheet* Renderer::EffectiveBlock(int materialIndex) const {
    if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < m_SlotBlocks.size() &&
        m_SlotBlocks[static_cast<size_t>(materialIndex)])
        return &m_SlotBlocks[static_cast<size_t>(materialIndex)]->sheet();
    return m_HasBlock ? &m_Block.sheet() : nullptr;
}

Bounds Renderer::bounds() const {
    return Bounds(transform()->position(), Vector3(0.0f));
}

bool Renderer::isVisible() const {
    RenderSystem* rs = RenderSystem::Current();
    // Both frame numbers start at -1, so without the first test a renderer would count as visible
    // before anything was rendered.
    return rs && m_VisibleFrame >= 0 && m_VisibleFrame == rs->renderedFrame();
}

}  // namespace eng
