/*
 * Takes over the mesh renderers and blob shadows below an object and draws them as one model.
 * Refresh works at most once per rendered frame, whether bounds() or Collect asks first: it tries
 * RefreshShared, which borrows matrices and box from an interned layout, and otherwise falls back
 * to UpdatePose on the model's own nodes. Collect then hands in a record through CollectShared or
 * walks the parts one by one. Bit i of a part mask, entry i of m_Parts and item i of the layout
 * mean the same part, so their order must stay in step.
 */
#include "engine/render/ModelRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderSystem.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

MR_DEFINE_TYPE(ModelRenderer)

namespace {
// The same value to the bit (cheaper than comparing floats one by one; a part written from a shared
// pose holds exactly its bits).
template <class T>
bool SameBits(const T& a, const T& b) {
    // Stricter than == for zeros, as 0.0 and -0.0 differ here; a mismatch only sends the model
    // back to posing its own parts.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace



ModelRenderer::ModelRenderer() = default;

ModelRenderer::~ModelRenderer() {
    // Parts that outlive the model renderer draw themselves again.
    RenderSystem* rs = RenderSystem::Current();
    // A part may be gone before the model, hence the null check. A disabled part only has its flag
    // cleared.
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
    // Only the first enable takes parts, so mesh renderers added below the model later are not
    // picked up.
    if (!m_Taken) TakeParts();
    Renderer::OnEnable();
}

// The parent is looked up before the node is added, which keeps parents ahead of children and the
// new reference valid. For root > A > B with a part on B, A becomes node 0 and B node 1 with
// parent 0. The transform must lie below the root, or the walk up never meets its end.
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
    m_Animator = GetComponent<Animator>();
    m_PoseFrame = -1;  // nodes were added parents first: the next refresh poses them all
}

void ModelRenderer::TakeLayout(const Animator& animator, const SharedPoseCache::Layout* poses) const {
    m_Layout.reset();
    // Recorded before the checks that may give up: a model that cannot share keeps a null m_Layout
    // and is not tried again until the animator shows another layout.
    m_LayoutFor = poses;
    m_CheckedLayout = nullptr;
    m_Still.clear();
    const PoseMixer& mixer = animator.poseMixer();
    m_LayoutBind = mixer.bindSerial();
    // The shared matrices are relative to the mixer's root, so it must be this very transform, and
    // the part masks have one bit for each of at most 64 parts.
    if (mixer.root() != transform() || m_Parts.size() > ModelLayout::kMaxItems) return;
    ModelLayout layout;
    layout.poses = poses;
    layout.nodes.reserve(m_Nodes.size());
    for (const Node& n : m_Nodes) {
        ModelLayout::Node& ln = layout.nodes.emplace_back();
        ln.parent = n.parent;
        for (size_t i = 0; i < mixer.partCount(); ++i)
            if (mixer.partTransform(i) == n.transform) ln.part = static_cast<int>(i);
        const Transform& t = *n.transform;
        ln.still = {t.localPosition(), t.localRotation(), t.localScale()};
        // Only the undriven transforms are watched by stamp; the animator itself answers for the
        // driven ones.
        if (ln.part < 0) m_Still.push_back(&t);
    }
    for (const Part& p : m_Parts) {
        ModelLayout::Item& it = layout.items.emplace_back();
        it.node = p.node;
        const MeshFilter* f = p.filter.get();
        it.mesh = f ? f->sharedMesh().get() : nullptr;
    }
    m_Layout = ModelLayout::Intern(std::move(layout));
}

bool ModelRenderer::RefreshShared() const {
    const Animator* a = m_Animator.get();
    if (!a || !a->isActiveAndEnabled()) return false;
    const SharedPoseCache::View shared = a->sharedPose();
    if (!shared) return false;
    if (shared.entry->layout != m_LayoutFor) TakeLayout(*a, shared.entry->layout);
    const ModelLayout* layout = m_Layout.get();
    if (!layout) return false;
    const ModelLayout::Pose* pose = shared.held;
    // Every transform must hold what the layout says (game code may have moved a part since). The
    // animator knows when its parts hold the shared pose untouched; the other transforms are as at the
    // last full check while their stamps are. The parts must be the ones the layout was made for.
    const bool stamped = m_CheckedLayout == layout && a->poseMixer().bindSerial() == m_LayoutBind &&
                         a->holdsSharedPose() && StillStamp() == m_StillStamp;
    if (!stamped) {
        for (size_t i = 0; i < m_Nodes.size(); ++i) {
            const ModelLayout::Node& ln = layout->nodes[i];
            const ModelLayout::Pose& want = ln.part >= 0 ? pose[ln.part] : ln.still;
            const Transform& t = *m_Nodes[i].transform;
            if (!SameBits(t.localPosition(), want.position) || !SameBits(t.localRotation(), want.rotation) ||
                !SameBits(t.localScale(), want.scale))
                return false;
        }
        // Remembered only after every node matched, so a failed comparison is made in full again
        // next time.
        m_CheckedLayout = layout;
        m_StillStamp = StillStamp();
    }
    // A part without a mesh counts as active but not as drawn, because the layout reads the mesh
    // of every bit it is given. With parts 0 to 2 switched on and part 1 lacking a mesh, active is
    // 7 and drawn is 5.
    uint64_t drawn = 0, active = 0;
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        const Part& p = m_Parts[i];
        const MeshFilter* f = p.filter.get();
        const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
        // The layout's boxes belong to the meshes it was made with. After a swap the model poses
        // itself until the old mesh returns or the animator shows another layout.
        if (mesh != layout->items[i].mesh) return false;
        const MeshRenderer* r = p.renderer.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        active |= uint64_t{1} << i;
        if (mesh) drawn |= uint64_t{1} << i;
    }
    m_LocalBounds = layout->Derive(shared.index, *shared.entry, pose, drawn).bounds;
    // Set only once nothing can fail any more; each earlier return leaves the -1 that Refresh put
    // there.
    m_SharedIndex = shared.index;
    m_ActiveParts = active;
    return true;
}

uint64_t ModelRenderer::StillStamp() const {
    uint64_t sum = 0;
    for (const Transform* t : m_Still)
        sum += t->localStamp();
    return sum;
}

void ModelRenderer::Refresh() const {
    const RenderSystem* rs = RenderSystem::Current();
    const int64_t rendered = rs ? rs->renderedFrame() : -1;
    // Without a render system the frame is -1 and each call does the work again. Otherwise a part
    // moved after the first call shows up only when the rendered frame advances.
    if (rendered >= 0 && rendered == m_PoseFrame) return;
    m_PoseFrame = rendered;
    m_SharedIndex = -1;
    if (RefreshShared()) return;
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
    // Corners (-1, 0, -1) and (1, 4, 1) give center (0, 2, 0) and extents (1, 2, 1). If no part
    // can be drawn, the box is a point at the root.
    m_LocalBounds.center = (lo + hi) * 0.5f;
    m_LocalBounds.extents = (hi - lo) * 0.5f;
}

void ModelRenderer::UpdatePose() const {
    // Parents come first, so a parent's changed flag and matrix are already those of this pass.
    // Values are compared with the last pass made here, however many shared frames lie between, so
    // nothing missed meanwhile is lost. A new node starts with identity pose and matrices, which
    // agree with each other, so a transform at identity is right without being composed.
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
    // Only the local box is cached; the root's matrix is read at each call, so moving the whole
    // model takes effect at once.
    return TransformBounds(m_LocalBounds, transform()->localToWorldMatrix());
}

void ModelRenderer::Collect(RenderCollector& out) {
    Refresh();
    const Matrix4x4& root = transform()->localToWorldMatrix();
    const int64_t frame = m_VisibleFrame;
    // Points into the layout's table, which may move when a Derive call grows it, so it must not
    // be kept past this call.
    const Matrix4x4* shared = m_SharedIndex >= 0 ? m_Layout->relative(m_SharedIndex) : nullptr;
    if (shared && out.takesModels()) {
        CollectShared(out, root, shared);
    } else {
        for (size_t i = 0; i < m_Parts.size(); ++i) {
            Part& p = m_Parts[i];
            MeshRenderer* r = p.renderer.get();
            // A shared pose was checked this frame, switched-on parts included.
            if (shared ? !((m_ActiveParts >> i) & 1u) : (!r || !r->isActiveAndEnabled())) continue;
            // Parts are not culled themselves, so they take over the frame in which the model was
            // last seen.
            r->m_VisibleFrame = frame;
            if (p.node < 0) {
                r->CollectAt(out, root, p.sources);
                continue;
            }
            const Matrix4x4& relative =
                shared ? shared[p.node] : m_Nodes[static_cast<size_t>(p.node)].relative;
            r->CollectAt(out, root * relative, p.sources);
        }
    }
    for (Ref<Renderer>& s : m_Shadows) {
        Renderer* r = s.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        r->m_VisibleFrame = frame;
        r->Collect(out);
    }
}

// Expects a switched-on part of the current shared pose, whose renderer RefreshShared has found
// alive. A part that is not loose has at most kSources slots, so once the slot counts agree,
// indexing the sources stays in range.
bool ModelRenderer::PartHolds(const Part& p) const {
    MeshRenderer& r = *p.renderer;
    if (p.loose) return r.SourcesHold(p.sources, p.slots);
    // The materials and meshes themselves are looked at once per frame for every model sharing the
    // draw (ModelDraw::Current); here only what the part's own slots hold.
    // Read from the renderer's fields (MaterialAt and EffectiveBlock without the calls: this runs for
    // every part of the crowd).
    if (r.m_Materials.size() != p.slots) return false;
    const bool blocks = r.m_HasBlock || !r.m_SlotBlocks.empty();
    for (size_t s = 0; s < p.slots; ++s) {
        const InstanceSource& src = p.sources[s];
        const Material* m = r.m_Materials[s].get();
        if (m && m->IsDestroyRequested()) m = nullptr;  // a destroyed material leaves its slot empty
        if (m != src.material) return false;
        const PropertySheet* block = blocks ? r.EffectiveBlock(static_cast<int>(s)) : nullptr;
        // The same block with a newer version fails too, since its values may have been edited in
        // place. Two null blocks match.
        if (block != src.block || (block && block->version() != src.blockVersion)) return false;
    }
    return true;
}

void ModelRenderer::CollectShared(RenderCollector& out, const Matrix4x4& root, const Matrix4x4* shared) {
    const int64_t frame = m_VisibleFrame;
    // A draw made for another set of switched-on parts lists the wrong slots, even if all its
    // materials still hold.
    bool current = m_Draw && m_DrawParts == m_ActiveParts && m_Draw->Current(out.frame().serial);
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        if (!((m_ActiveParts >> i) & 1u)) continue;
        const Part& p = m_Parts[i];
        p.renderer->m_VisibleFrame = frame;
        // After the first part that fails, the others are no longer checked, but the loop runs on
        // because each still needs its visible frame.
        if (current) current = PartHolds(p);
    }
    if (!current) MakeDraw(out);
    // A model whose parts are all loose has no slots and hands in no record.
    if (!m_Draw->slots.empty())
        out.AddModel(*m_Draw, root, m_Layout->PoseInFrame(m_SharedIndex, out.frame()), sortingOrder(), m_Group);
    for (size_t i = 0; m_LooseParts && i < m_Parts.size(); ++i) {
        Part& p = m_Parts[i];
        if (((m_ActiveParts >> i) & 1u) && p.loose)
            p.renderer->CollectAt(out, p.node < 0 ? root : root * shared[p.node], p.sources);
    }
}

void ModelRenderer::MakeDraw(RenderCollector& out) {
    // Made in one value kept for every model renderer: its lists keep their room.
    static ModelDraw draw;
    draw.slots.clear();
    draw.materials.clear();
    draw.meshes.clear();
    m_LooseParts = false;
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        if (!((m_ActiveParts >> i) & 1u)) continue;
        Part& p = m_Parts[i];
        MeshRenderer& r = *p.renderer;
        p.slots = r.ResolveSources(out, p.sources);
        // A part with a slot drawn blended, not instanced or not at all (or more slots than sources)
        // is drawn one by one, and checked in full every frame.
        p.loose = p.slots > MeshRenderer::kSources;
        // A slot without a material does not make its part loose; one with a material must have a
        // valid source that the collector gathers. With more slots than sources the loop is
        // skipped, as it would read past the array.
        for (size_t s = 0; s < p.slots && !p.loose; ++s)
            p.loose = r.MaterialAt(s) && (!p.sources[s].valid || !RenderCollector::Gathered(p.sources[s].item));
        m_LooseParts = m_LooseParts || p.loose;
        // One loose slot takes the whole part out of the draw. CollectAt draws all its slots
        // later, so adding the opaque ones here would draw them twice.
        if (p.loose) continue;
        for (size_t s = 0; s < p.slots; ++s) {
            const InstanceSource& src = p.sources[s];
            if (!src.valid) continue;  // an empty slot
            ModelDraw::Slot& slot = draw.slots.emplace_back();
            slot.node = p.node;
            slot.item = src.item;
            slot.item.indexStart = src.ranges.start[0];  // the item keeps the range it was last drawn with
            slot.item.indexCount = src.ranges.count[0];
            // The matrix left in the source belongs to one model, while this value is shared; root
            // and pose come with each record instead.
            slot.item.instance.model = Matrix4x4(1.0f);
            slot.ranges = src.ranges;
            slot.materialVersion = src.materialVersion;
            slot.meshVersion = src.meshVersion;
            slot.subMesh = src.subMesh;
            // Pushed once per slot kept, in step with draw.slots, so skipped empty slots leave no
            // gap.
            draw.materials.push_back(r.sharedMaterials()[s]);
            draw.meshes.push_back(p.filter->sharedMesh());
        }
    }
    m_Draw = ModelDraw::Intern(draw);
    m_DrawParts = m_ActiveParts;
    // The static value outlives this call and would otherwise keep the last model's materials and
    // meshes alive until the next one is made.
    draw.materials.clear();  // the value in use keeps its own
    draw.meshes.clear();
}

}  // namespace eng
