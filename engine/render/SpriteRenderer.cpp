/*
 * Turns a sprite into a single quad instance for the collector. SpriteMatrix sizes and places the
 * shared quad, and both bounds and Collect build on it, so the reported box matches what is drawn.
 * Without a sprite nothing is emitted.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Material.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/Reflect.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

MR_DEFINE_TYPE(SpriteRenderer, m_Sprite, m_Color, m_FlipX, m_FlipY)

Matrix4x4 SpriteRenderer::SpriteMatrix() const {
    Vector2 size = m_Sprite->size();
    // The quad is centred on its origin, so it is shifted until the pivot lands there: pivot (0,
    // 0) with size (1.28, 0.64) gives a centre of (0.64, 0.32).
    Vector2 centre = (Vector2(0.5f) - m_Sprite->pivot()) * size;
    return transform()->localToWorldMatrix() * glm::translate(Matrix4x4(1.0f), Vector3(centre, 0.0f)) *
           glm::scale(Matrix4x4(1.0f), Vector3(size, 1.0f));
}

Bounds SpriteRenderer::bounds() const {
    if (!m_Sprite) return Renderer::bounds();
    return TransformBounds(Bounds(Vector3(0.0f), Vector3(1, 1, 0.01f)), SpriteMatrix());
}

void SpriteRenderer::Collect(RenderCollector& out) {
    RenderSystem* rs = RenderSystem::Current();
    if (!m_Sprite || !rs) return;
    const Material* mat = MaterialAt(0);
    InstanceData inst;
    inst.model = SpriteMatrix();
    Vector4 uv = m_Sprite->uvRect();
    inst.st = Vector4(uv.z, uv.w, uv.x, uv.y);
    // A negative scale from the far edge mirrors the picture within its own rect: x 0.25, width
    // 0.5 become offset 0.75, scale -0.5.
    if (m_FlipX) inst.st = Vector4(-inst.st.x, inst.st.y, inst.st.z + uv.z, inst.st.w);
    if (m_FlipY) inst.st = Vector4(inst.st.x, -inst.st.y, inst.st.z, inst.st.w + uv.w);
    Color c = m_Color;
    if (mat) c = c * mat->color();
    // A block colour replaces the material's colour, while the sprite's own tint still multiplies
    // it.
    if (const PropertySheet* block = EffectiveBlock(0))
        if (const PropertySheet::Entry* e = block->Find(ShaderID::BaseColor, PropertyType::Color))
            c = Color(e->value.x, e->value.y, e->value.z, e->value.w) * m_Color;
    inst.color = c.ToVector4();
    const Shader& shader = mat ? *mat->shader() : *Shader::Find("Sprite");
    int queue = mat ? mat->renderQueue() : RenderQueue::Transparent;
    out.AddInstance(rs->quadMesh(), 0, shader, mat, m_Sprite->texture().get(), inst, queue, sortingOrder());
}

}  // namespace eng
