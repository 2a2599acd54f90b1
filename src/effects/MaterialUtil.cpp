/*
 * Releases what a MaterialParametersChanger made for its renderer, material copies or property
 * blocks, then empties the caller's array, so a second call finds nothing to do.
 */
#include "src/effects/MaterialUtil.h"

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace Mat {

void MaterialUtil::DestroyMaterials(MaterialParametersChanger::MaterialArray& materials) {
    if (!materials) return;
    for (const std::shared_ptr<eng::Material>& m : *materials)
        if (m && eng::IsAlive(m.get())) eng::Object::Destroy(m.get());
    materials.reset();
}

void MaterialUtil::DestroyPropertyBlock(
    eng::Renderer* renderer, MaterialParametersChanger::PropertyBlockArray& materialPropertyBlocks) {
    if (!renderer || !eng::IsAlive(renderer)) return;
    if (!materialPropertyBlocks) return;
    // The array index is the renderer's material slot, and a slot without a block is left alone.
    for (size_t i = 0; i < materialPropertyBlocks->size(); ++i)
        if ((*materialPropertyBlocks)[i]) renderer->SetPropertyBlock(nullptr, static_cast<int>(i));
    materialPropertyBlocks.reset();
}

}  // namespace Mat
