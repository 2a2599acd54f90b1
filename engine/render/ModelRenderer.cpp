#include "engine/render/ModelRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderSystem.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(ModelRenderer)


ModelRenderer::ModelRenderer() = default;

ModelRenderer::~ModelRenderer() {
    // Parts that outlive the model renderer draw themselves again.
    RenderSystem* rs = RenderSystem::Current();
    auto release = [rs](Renderer* r) {
        if (!r) return;
        r->m_DrawnByModel = false;
        if (rs && r->isActiveAndEnabled()) rs->Register(r);
    };
    for (Part& p : m_Parts)
        release(p.renderer.get());
    for (Ref<Renderer>& s : m_Shadows)
        release(s.get());
}

void ModelRenderer::OnEnable() {
    if (!m_Taken) TakeParts();
    Renderer::OnEnable();
}

int ModelRenderer::NodeOf(Transform* t) {
    if (t == transform()) return -1;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Nodes[i].transform == t) return static_cast<int>(i);
    const int parent = NodeOf(t->parent());
    Node& n = m_Nodes.emplace_back();
    n.transform = t;
    n.parent = parent;
    return static_cast<int>(m_Nodes.size()) - 1;
}

void ModelRenderer::TakeParts() {
    m_Taken = true;
    std::vector<MeshRenderer*> found;
    gameObject()->GetComponentsInChildren(found, true);
    RenderSystem* rs = RenderSystem::Current();
    for (MeshRenderer* r : found) {
        if (r->m_DrawnByModel) continue;
        r->m_DrawnByModel = true;
        if (rs) rs->Unregister(r);
        Part& p = m_Parts.emplace_back();
        p.renderer = r;
        p.filter = r->GetComponent<MeshFilter>();
        p.node = NodeOf(r->transform());
    }
    std::vector<BlobShadow*> shadows;
    gameObject()->GetComponentsInChildren(shadows, true);
    for (BlobShadow* s : shadows) {
        if (s->m_DrawnByModel) continue;
        s->m_DrawnByModel = true;
        if (rs) rs->Unregister(s);
        m_Shadows.emplace_back(s);
    }
    m_PoseFrame = -1;  // nodes were added parents first: the next refresh poses them all
}

void ModelRenderer::Refresh() const {
    const RenderSystem* rs = RenderSystem::Current();
    const int64_t rendered = rs ? rs->renderedFrame() : -1;
    if (rendered >= 0 && rendered == m_PoseFrame) return;
    m_PoseFrame = rendered;
    UpdatePose();
    bool any = false;
    Vector3 lo(0.0f), hi(0.0f);
    for (const Part& p : m_Parts) {
        const MeshRenderer* r = p.renderer.get();
        const MeshFilter* f = p.filter.get();
        if (!r || !f || !f->sharedMesh() || !r->isActiveAndEnabled()) continue;
        const Bounds b = p.node >= 0 ? TransformBounds(f->sharedMesh()->bounds(),
                                                       m_Nodes[static_cast<size_t>(p.node)].relative)
                                     : f->sharedMesh()->bounds();
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    m_LocalBounds.center = (lo + hi) * 0.5f;
    m_LocalBounds.extents = (hi - lo) * 0.5f;
}

void ModelRenderer::UpdatePose() const {
    for (Node& n : m_Nodes) {
        const Transform& t = *n.transform;
        const bool parentChanged = n.parent >= 0 && m_Nodes[static_cast<size_t>(n.parent)].changed;
        const bool own = t.localPosition() != n.position || t.localRotation() != n.rotation ||
                         t.localScale() != n.scale;
        n.changed = own || parentChanged;
        if (!n.changed) continue;
        if (own) {
            n.position = t.localPosition();
            n.rotation = t.localRotation();
            n.scale = t.localScale();
            n.local = ComposeTRS(n.position, n.rotation, n.scale);
        }
        n.relative = n.parent >= 0 ? m_Nodes[static_cast<size_t>(n.parent)].relative * n.local : n.local;
    }
}

Bounds ModelRenderer::bounds() const {
    Refresh();
    return TransformBounds(m_LocalBounds, transform()->localToWorldMatrix());
}

void ModelRenderer::Collect(RenderCollector& out) {
    Refresh();
    const Matrix4x4& root = transform()->localToWorldMatrix();
    const int64_t frame = m_VisibleFrame;
    for (Part& p : m_Parts) {
        MeshRenderer* r = p.renderer.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        r->m_VisibleFrame = frame;
        if (p.node < 0) {
            r->CollectAt(out, root, p.sources);
            continue;
        }
        r->CollectAt(out, root * m_Nodes[static_cast<size_t>(p.node)].relative, p.sources);
    }
    for (Ref<Renderer>& s : m_Shadows) {
        Renderer* r = s.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        r->m_VisibleFrame = frame;
        r->Collect(out);
    }
}

}  // namespace eng
