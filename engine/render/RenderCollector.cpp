/*
 * Turns what renderers submit for one view into draw items, lists of equal instances and groups of
 * whole models. The constructor derives the camera axes and culling planes, and BeginRenderer sets
 * the detail level and size bucket that the mesh instance and model calls after it use. Mesh
 * instances resolve through a cached source and go to the item list or to a shared list, while
 * models gather in groups that FinishModels can break up into those lists. Dynamic geometry first
 * goes into the frame's vertex and index arrays; AddDynamic then records a draw over the index
 * range.
 */
#include "engine/render/RenderCollector.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ModelDraw.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    // The centre as the matrix would move the point (the same sums, in the same order, as glm's
    // matrix × vector with w = 1), without the fourth row; the extents as the sum of the axes' reach.
    const Vector3& c = local.center;
    const Vector3& e = local.extents;
    Bounds b;
    for (int i = 0; i < 3; ++i) {
        b.center[i] = (m[0][i] * c.x + m[1][i] * c.y) + (m[2][i] * c.z + m[3][i]);
        // Absolute values let each axis add its reach whichever way it points. A box with half
        // extents of 1 turned 45 degrees about Y gets 0.707 + 0.707 = 1.414 in x and z, so the
        // result encloses the turned box.
        b.extents[i] = std::fabs(m[0][i]) * e.x + std::fabs(m[1][i]) * e.y + std::fabs(m[2][i]) * e.z;
    }
    return b;
}

// `lists` and `groups` may be null. Without lists the groups are dropped too, because FinishModels
// unpacks small groups into the lists.
RenderCollector::RenderCollector(FrameData& frame, std::vector<DrawItem>& items, const Matrix4x4& view,
                                 const Matrix4x4& viewProjection, const Vector3& cameraPosition,
                                 const Quaternion& cameraRotation, std::vector<InstanceList>* lists,
                                 std::vector<ModelGroup>* groups)
    : m_Frame(frame),
      m_Items(items),
      m_Lists(lists),
      m_Groups(lists ? groups : nullptr),
      m_View(view),
      m_ViewProjection(viewProjection),
      m_CameraPosition(cameraPosition) {
    m_Right = cameraRotation * Vec::right;
    m_Up = cameraRotation * Vec::up;
    m_Forward = cameraRotation * Vec::forward;
    // Frustum planes from the combined matrix (Gribb and Hartmann); normals point inwards.
    const Matrix4x4& vp = viewProjection;
    // Matrices are indexed column first, so each row is picked from across the four columns.
    Vector4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    Vector4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    Vector4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    Vector4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    // A point's dot product with row3 + row0 is its clip w + x, which is negative beyond the left
    // edge; the other five follow alike. The planes stay unnormalised, since IsVisible only needs
    // a sign and its distance and reach carry the same scale.
    m_Planes[0] = row3 + row0;
    m_Planes[1] = row3 - row0;
    m_Planes[2] = row3 + row1;
    m_Planes[3] = row3 - row1;
    m_Planes[4] = row3 + row2;
    m_Planes[5] = row3 - row2;
    m_ClipW = row3;
    // The planes by component, padded with two that keep everything.
    for (int i = 0; i < kCullPlanes; ++i) {
        // A padding plane has no direction and w = 1, so its test in IsVisible comes to 1 < 0 and
        // rejects nothing.
        const Vector4 p = i < 6 ? m_Planes[i] : Vector4(0.0f, 0.0f, 0.0f, 1.0f);
        m_Cull.x[i] = p.x;
        m_Cull.y[i] = p.y;
        m_Cull.z[i] = p.z;
        m_Cull.w[i] = p.w;
        m_Cull.reachX[i] = std::fabs(p.x);
        m_Cull.reachY[i] = std::fabs(p.y);
        m_Cull.reachZ[i] = std::fabs(p.z);
    }
}

bool RenderCollector::IsVisible(const Bounds& b) const {
    // Every plane at once (the loop has no early exit, so it runs as a few wide operations): the box is
    // out when its centre is farther behind a plane than its reach towards it.
    const Vector3& c = b.center;
    const Vector3& e = b.extents;
    int outside = 0;
    for (int i = 0; i < kCullPlanes; ++i) {
        const float r = e.x * m_Cull.reachX[i] + e.y * m_Cull.reachY[i] + e.z * m_Cull.reachZ[i];
        const float d = (m_Cull.x[i] * c.x + m_Cull.y[i] * c.y) + m_Cull.z[i] * c.z;
        // A centre 3 behind a plane with a reach of 2 sums to -1 and is out; a reach of 4 gives 1
        // and the box stays. Each plane is tested alone, so a box just beyond a corner of the view
        // can still pass.
        outside |= d + m_Cull.w[i] + r < 0.0f ? 1 : 0;
    }
    return outside == 0;
}

// Estimates the radius in pixels of the sphere around the box: a radius of 2 with a pixel scale of
// 500 at w = 20 gives 50. Zero does not mean tiny but that there is no scale or the camera is too
// close, and BeginRenderer takes it as the nearest case.
float RenderCollector::PixelRadius(const Bounds& b) const {
    if (m_PixelScale <= 0.0f) return 0.0f;
    const float w = m_ClipW.x * b.center.x + m_ClipW.y * b.center.y + m_ClipW.z * b.center.z + m_ClipW.w;
    const float radius = glm::length(b.extents);
    if (w <= radius) return 0.0f;  // the camera is at or inside the bounds
    return radius * m_PixelScale / w;
}

// Call this before a renderer's AddMeshInstance or AddModel calls, which would otherwise use the
// level and bucket of the renderer before it. `level` brings in the renderer's previous level and
// takes the new one out, so the caller has to keep it between calls.
void RenderCollector::BeginRenderer(const Bounds& b, uint8_t& level) {
    const float pixels = PixelRadius(b);
    m_Counted = false;
    if (pixels <= 0.0f) {
        level = 0;
        m_Level = 0;
        m_Bucket = kSizeBuckets - 1;  // as near as can be
        return;
    }
    // Coarser than a level below its threshold; back finer only past the band above it.
    auto below = [&](float threshold, int coarser) {
        // With a threshold of 40 and a hysteresis factor of, say, 1.25, a detailed renderer turns
        // coarse below 40 pixels but a coarse one turns back only at 50, so a size wavering around
        // 40 does not flicker between levels.
        return pixels < (level >= coarser ? threshold * kCoarseHysteresis : threshold);
    };
    int next = below(m_CoarseBelow, 1) ? 1 : 0;
    // Level 2 has to pass both tests. A m_CoarsestBelow of 0 switches it off, because `pixels` is
    // above 0 here.
    if (next == 1 && below(m_CoarsestBelow, 2)) next = 2;
    level = static_cast<uint8_t>(next);
    m_Level = next;
    // Buckets are one pixel wide, so 37.6 falls in bucket 37, and the last takes everything
    // larger. Comparing before the cast keeps huge sizes from overflowing the int.
    m_Bucket = pixels < static_cast<float>(kSizeBuckets - 1) ? static_cast<int>(pixels) : kSizeBuckets - 1;
}

namespace {

// From the largest models down: the bucket that passes `keep` models and all below it are coarser.
float ThresholdKeeping(const int* models, int buckets, int keep, float least) {
    int count = 0;
    for (int i = buckets - 1; i >= 0; --i) {
        count += models[i];
        // With keep = 10 and 4 models in bucket 80, 5 in 60 and 3 in 40, the count reaches 12 at
        // bucket 40 and the threshold is 41: the three at 40 turn coarse and nine stay detailed. A
        // bucket is never split, so fewer than `keep` may remain.
        if (count > keep) return static_cast<float>(i + 1);
    }
    return least;
}

}  // namespace

// Reads the counts made by CountCoarseModel, so ask only after the view's models have been added.
// When they fit the budget, the answer is the fixed kCoarseBelowPixels.
float RenderCollector::NextCoarseBelow() const {
    return ThresholdKeeping(m_Models, kSizeBuckets, kDetailedModels, kCoarseBelowPixels);
}

// Falls back to 0, a threshold no positive pixel size is below, so level 2 is asked for only when
// more than kCoarseModels models were counted.
float RenderCollector::NextCoarsestBelow() const {
    return ThresholdKeeping(m_Models, kSizeBuckets, kCoarseModels, 0.0f);
}

// Fills `item` from the material, with the renderer's block, if there is one, overriding colour,
// BaseMapST and texture one by one. An empty submesh returns false and leaves `item` untouched, so
// callers must not use it then. The material must have a shader.
bool RenderCollector::MakeMeshItem(const Mesh& mesh, int subMesh, const Material& material,
                                   const PropertySheet* block, const Matrix4x4& model, int sortingOrder,
                                   DrawItem& item) const {
    const Shader& shader = *material.shader();
    InstanceData inst;
    inst.model = model;
    const PropertySheet::Entry* e = nullptr;
    // Colour and vector entries both count, since either setter stores its four numbers in
    // `value`.
    if (block && ((e = block->Find(ShaderID::BaseColor, PropertyType::Color)) ||
                  (e = block->Find(ShaderID::BaseColor, PropertyType::Vector))))
        inst.color = e->value;
    else
        inst.color = material.GetVector(ShaderID::BaseColor);
    if (block && ((e = block->Find(ShaderID::BaseMapST, PropertyType::Vector)) ||
                  (e = block->Find(ShaderID::BaseMapST, PropertyType::Color))))
        inst.st = e->value;
    else
        inst.st = material.GetVector(ShaderID::BaseMapST);
    const Texture* tex = nullptr;
    // A texture entry in the block wins even when its pointer is null; the material's texture is
    // then not looked up.
    if (block && (e = block->Find(ShaderID::BaseMap, PropertyType::Texture)))
        tex = e->texture.get();
    else if (const PropertySheet::Entry* m = material.sheet().Find(ShaderID::BaseMap, PropertyType::Texture))
        tex = m->texture.get();
    Mesh::SubMesh sm = mesh.GetSubMesh(subMesh);
    if (sm.indexCount == 0) return false;
    item.kind = DrawKind::Mesh;
    item.shader = &shader;
    item.material = &material;
    item.texture = tex;
    item.mesh = &mesh;
    item.indexStart = sm.indexStart;
    item.indexCount = sm.indexCount;
    item.instance = inst;
    item.queue = material.renderQueue();
    item.sortingOrder = sortingOrder;
    item.depth = DepthOf(Vector3(model[3]));
    item.cullBack = shader.cullBack();
    item.instancing = material.enableInstancing();
    return true;
}

void RenderCollector::AddMesh(const Mesh& mesh, int subMesh, const Material& material,
                              const PropertySheet* block, const Matrix4x4& model, int sortingOrder) {
    DrawItem item;
    if (MakeMeshItem(mesh, subMesh, material, block, model, sortingOrder, item)) m_Items.push_back(item);
}

// Tells whether the cached item can be used again. The block's version is checked beside its
// address, so another sheet later made at the same address does not pass for the old one unless it
// is an equal copy. Sorting order is not compared because AddMeshInstance writes it on each call.
// A source that failed to resolve is tried again every time.
bool RenderCollector::SourceHolds(const InstanceSource& src, const Mesh& mesh, int subMesh,
                                  const Material& material, const PropertySheet* block) {
    if (!src.valid || src.material != &material || src.materialVersion != material.version() ||
        src.block != block || (block && src.blockVersion != block->version()) || src.mesh != &mesh ||
        src.meshVersion != mesh.version() || src.subMesh != subMesh ||
        src.item.queue != material.renderQueue() || src.item.instancing != material.enableInstancing())
        return false;
    // The current range is compared with the stored level 0, not with the item's range, which
    // AddMeshInstance overwrites with that of the chosen level.
    const Mesh::SubMesh sm = mesh.GetSubMesh(subMesh);
    return sm.indexStart == src.ranges.start[0] && sm.indexCount == src.ranges.count[0];
}

bool RenderCollector::Resolve(const Mesh& mesh, int subMesh, const Material& material, const PropertySheet* block,
                              int sortingOrder, InstanceSource& src) const {
    if (SourceHolds(src, mesh, subMesh, material, block)) return true;
    const Mesh::SubMesh sm = mesh.GetSubMesh(subMesh);
    // The identity matrix is a placeholder, and the depth worked out from it means nothing;
    // AddMeshInstance sets both for each instance.
    src.valid = MakeMeshItem(mesh, subMesh, material, block, Matrix4x4(1.0f), sortingOrder, src.item);
    src.material = &material;
    src.materialVersion = material.version();
    src.block = block;
    src.blockVersion = block ? block->version() : 0;
    src.mesh = &mesh;
    src.meshVersion = mesh.version();
    src.subMesh = subMesh;
    // Each level is the mesh's coarse version when it has fewer triangles than the level before (level 2
    // only beside a level 1).
    DetailRanges& r = src.ranges;
    r = {};
    for (int level = 0; level < DetailRanges::kLevels; ++level) {
        const Mesh::SubMesh c = level == 0 ? sm : mesh.GetCoarseSubMesh(subMesh, level);
        // A submesh of 900 indices with coarse versions of 300 and 300 gets 900, 300, 300: level 2
        // repeats level 1 because it saves nothing. If level 1 is no smaller than 900, all levels
        // keep the full range and hasCoarse stays false. Every level is therefore drawable,
        // whichever one BeginRenderer picks.
        const bool coarser = level > 0 && src.valid && (level == 1 || r.hasCoarse) && c.indexCount > 0 &&
                             c.indexCount < r.count[level - 1];
        r.start[level] = level == 0 || coarser ? c.indexStart : r.start[level - 1];
        r.count[level] = level == 0 || coarser ? c.indexCount : r.count[level - 1];
        r.hasCoarse = r.hasCoarse || coarser;
    }
    return src.valid;
}

// Counts the current renderer once, however many of its submeshes have coarse versions. m_Bucket
// indexes the counts, so callers check first that it is not negative.
int RenderCollector::CountCoarseModel() {
    if (!m_Counted) ++m_Models[m_Bucket];
    m_Counted = true;
    return m_Level;
}

// Finds the list whose draw matches `item`, or opens one. The returned reference holds only until
// another list is opened, which may move the vector's elements.
InstanceList& RenderCollector::ListFor(const DrawItem& item, int sortingOrder, float depth, int& hint) {
    std::vector<InstanceList>& lists = *m_Lists;
    // The hint is a guess from an earlier call, so it is range-checked and must still match the
    // draw before it saves the search.
    int at = hint >= 0 && hint < m_ListCount && lists[static_cast<size_t>(hint)].Holds(item) ? hint : -1;
    for (int i = 0; at < 0 && i < m_ListCount; ++i)
        if (lists[static_cast<size_t>(i)].Holds(item)) at = i;
    if (at < 0) {
        at = m_ListCount++;
        // Lists past m_ListCount may be left over from earlier use; they are taken again before
        // the vector grows, and must be emptied below.
        if (lists.size() < static_cast<size_t>(m_ListCount)) lists.emplace_back();
        InstanceList& fresh = lists[static_cast<size_t>(at)];
        fresh.item = item;
        fresh.item.sortingOrder = sortingOrder;
        fresh.item.depth = depth;
        fresh.instances.clear();
    }
    hint = at;
    InstanceList& list = lists[static_cast<size_t>(at)];
    // A list is placed by its nearest instance.
    if (depth < list.item.depth) list.item.depth = depth;
    return list;
}

void RenderCollector::AddMeshInstance(const Mesh& mesh, int subMesh, const Material& material,
                                      const PropertySheet* block, const Matrix4x4& model, int sortingOrder,
                                      InstanceSource& src) {
    if (!Resolve(mesh, subMesh, material, block, sortingOrder, src)) return;
    // The level the renderer's size on screen says; the model counts for the thresholds either way.
    if (src.ranges.hasCoarse && m_Bucket >= 0) {
        const int level = CountCoarseModel();
        // The cached item's range is rewritten here, so going back to level 0 restores the full
        // one.
        src.item.indexStart = src.ranges.start[level];
        src.item.indexCount = src.ranges.count[level];
    }
    DrawItem& item = src.item;
    const float depth = DepthOf(Vector3(model[3]));
    // Blended draws keep their own place in the back-to-front order.
    if (!m_Lists || !Gathered(item)) {
        item.instance.model = model;
        item.sortingOrder = sortingOrder;
        item.depth = depth;
        m_Items.push_back(item);
        return;
    }
    // src.list keeps the place found, so a slot whose list sits where it did before skips the
    // search.
    InstanceList& list = ListFor(item, sortingOrder, depth, src.list);
    // The instance record written once, from the matrix and what the slot resolved to.
    list.instances.push_back(InstanceData{model, item.instance.color, item.instance.st});
}

// Requires that the collector was made with both lists and groups. Groups are told apart by the
// address of `draw`, which FinishModels reads again, so it has to live until then. `pose` is where
// this model's matrices start in the frame's poses.
void RenderCollector::AddModel(const ModelDraw& draw, const Matrix4x4& root, uint32_t pose, int sortingOrder,
                               int& hint) {
    const int level = draw.hasCoarse() && m_Bucket >= 0 ? CountCoarseModel() : 0;
    const float depth = DepthOf(Vector3(root[3]));
    std::vector<ModelGroup>& groups = *m_Groups;
    auto holds = [&](int i) {
        const ModelGroup& g = groups[static_cast<size_t>(i)];
        return g.draw == &draw && g.level == level;
    };
    int at = hint >= 0 && hint < m_GroupCount && holds(hint) ? hint : -1;
    for (int i = 0; at < 0 && i < m_GroupCount; ++i)
        if (holds(i)) at = i;
    if (at < 0) {
        at = m_GroupCount++;
        if (groups.size() < static_cast<size_t>(m_GroupCount)) groups.emplace_back();
        ModelGroup& fresh = groups[static_cast<size_t>(at)];
        fresh.draw = &draw;
        fresh.level = level;
        fresh.depth = depth;
        fresh.sortingOrder = sortingOrder;
        fresh.records.clear();
        fresh.placed = false;
    }
    hint = at;
    ModelGroup& group = groups[static_cast<size_t>(at)];
    if (depth < group.depth) group.depth = depth;
    ModelRecord& r = group.records.emplace_back();
    r.root = root;
    r.pose = pose;
}

// Unpacks groups of fewer than `minRecords` models into the instance lists, one instance per part
// and model; larger groups stay as they are. Call it after the last AddModel, as records added
// later are not unpacked.
void RenderCollector::FinishModels(size_t minRecords) {
    for (int g = 0; g < m_GroupCount; ++g) {
        ModelGroup& group = (*m_Groups)[static_cast<size_t>(g)];
        if (group.records.size() >= minRecords) continue;
        for (const ModelDraw::Draw& d : group.draw->draws(group.level)) {
            // No renderer slot stands behind these draws to remember a hint, so ListFor searches.
            int hint = -1;
            InstanceList& list = ListFor(d.item, group.sortingOrder, group.depth, hint);
            for (const ModelRecord& r : group.records)
                for (const ModelPart& p : d.parts) {
                    // A negative node puts the part at the model's root. Otherwise the node counts
                    // from the record's first pose: pose 40 and node 3 read poses[43].
                    const Matrix4x4 model =
                        p.node < 0 ? r.root : r.root * m_Frame.poses[r.pose + static_cast<uint32_t>(p.node)];
                    list.instances.push_back(InstanceData{model, p.color, p.st});
                }
        }
        // The emptied group keeps its slot, so the indices of the other groups and the hints to
        // them stay right.
        group.records.clear();
    }
}

// Adds one draw from instance data that is already complete, without lists, blocks or detail
// levels. `material` may be null, and instancing is then on.
void RenderCollector::AddInstance(const Mesh& mesh, int subMesh, const Shader& shader,
                                  const Material* material, const Texture* texture,
                                  const InstanceData& instance, int queue, int sortingOrder) {
    Mesh::SubMesh sm = mesh.GetSubMesh(subMesh);
    if (sm.indexCount == 0) return;
    DrawItem& item = m_Items.emplace_back();
    item.kind = DrawKind::Mesh;
    item.shader = &shader;
    item.material = material;
    item.texture = texture;
    item.mesh = &mesh;
    item.indexStart = sm.indexStart;
    item.indexCount = sm.indexCount;
    item.instance = instance;
    item.queue = queue;
    item.sortingOrder = sortingOrder;
    item.depth = DepthOf(Vector3(instance.model[3]));
    item.cullBack = shader.cullBack();
    item.instancing = material ? material->enableInstancing() : true;
}

// Appends room for `quads` quads and writes their indices; the caller fills four vertices for
// each. The indices count from the start of the frame's vertices, so the draw needs no vertex
// offset. Use the returned pointer before anything else is appended, as growth can move the
// storage.
DynamicVertex* RenderCollector::AllocateQuads(int quads, uint32_t& firstIndex) {
    const uint32_t base = static_cast<uint32_t>(m_Frame.vertices.size());
    firstIndex = static_cast<uint32_t>(m_Frame.indices.size());
    // The vertices are the caller's to write: growing leaves them unfilled.
    m_Frame.vertices.resize(m_Frame.vertices.size() + static_cast<size_t>(quads) * 4);
    m_Frame.indices.resize(m_Frame.indices.size() + static_cast<size_t>(quads) * 6);
    // Corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (clockwise seen from the front),
    // as the triangles 0 1 2 and 0 2 3.
    uint32_t* out = m_Frame.indices.data() + firstIndex;
    uint32_t v = base;
    int q = 0;
#if defined(__SSE2__)
    // Two quads' twelve indices are three 4-index stores; the next two are the same plus 8.
    const auto at = [v](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return _mm_setr_epi32(static_cast<int>(v + a), static_cast<int>(v + b), static_cast<int>(v + c),
                              static_cast<int>(v + d));
    };
    // With v = 0 the stores read 0 1 2 0, 2 3 4 5, 6 4 6 7, which is quad 0 1 2 0 2 3 followed by
    // quad 4 5 6 4 6 7.
    __m128i x = at(0, 1, 2, 0), y = at(2, 3, 4, 5), z = at(6, 4, 6, 7);
    const __m128i eight = _mm_set1_epi32(8);
    for (; q + 2 <= quads; q += 2, out += 12, v += 8) {
        // The range can start at any index, so the stores must be unaligned ones.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), y);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), z);
        x = _mm_add_epi32(x, eight);
        y = _mm_add_epi32(y, eight);
        z = _mm_add_epi32(z, eight);
    }
#endif
    // Writes the odd quad left over, or every quad where there is no SSE2; q, out and v carry on
    // from where the wide loop ended.
    for (; q < quads; ++q, out += 6, v += 4) {
        out[0] = v;
        out[1] = v + 1;
        out[2] = v + 2;
        out[3] = v;
        out[4] = v + 2;
        out[5] = v + 3;
    }
    return m_Frame.vertices.data() + base;
}

// Works like AllocateQuads with 8 vertices and 18 indices a shape. Six triangles fan out from
// corner 0 (0 1 2, 0 2 3, up to 0 6 7), so the corners must run in order around a convex outline.
DynamicVertex* RenderCollector::AllocateOctagons(int shapes, uint32_t& firstIndex) {
    const uint32_t base = static_cast<uint32_t>(m_Frame.vertices.size());
    firstIndex = static_cast<uint32_t>(m_Frame.indices.size());
    m_Frame.vertices.resize(m_Frame.vertices.size() + static_cast<size_t>(shapes) * 8);
    m_Frame.indices.resize(m_Frame.indices.size() + static_cast<size_t>(shapes) * 18);
    uint32_t* out = m_Frame.indices.data() + firstIndex;
    for (uint32_t v = base, end = base + static_cast<uint32_t>(shapes) * 8; v < end; v += 8)
        for (uint32_t k = 1; k < 7; ++k, out += 3) {
            out[0] = v;
            out[1] = v + k;
            out[2] = v + k + 1;
        }
    return m_Frame.vertices.data() + base;
}

// Gives the pixels one unit covers at the nearest point of the sphere around the bounds: a scale
// of 500, w = 20 and a radius of 4 give 500 / 16 = 31.25. At a distance of 0.001 or less, or
// behind the camera, the answer is held at 1000 times the scale, which avoids dividing by zero or
// a negative number.
float RenderCollector::PixelsPerUnitNear(const Bounds& b) const {
    if (m_PixelScale <= 0.0f) return 0.0f;
    const float w = m_ClipW.x * b.center.x + m_ClipW.y * b.center.y + m_ClipW.z * b.center.z + m_ClipW.w;
    const float nearest = w - glm::length(b.extents);
    return nearest > 1e-3f ? m_PixelScale / nearest : m_PixelScale * 1e3f;
}

// Copies finished geometry into the frame. The caller's indices count from its own first vertex
// and are shifted here: with 100 vertices already present, 2 becomes 102. The result is the
// firstIndex to hand to AddDynamic.
uint32_t RenderCollector::AddGeometry(const DynamicVertex* vertices, size_t vertexCount,
                                      const uint32_t* indices, size_t indexCount) {
    uint32_t base = static_cast<uint32_t>(m_Frame.vertices.size());
    uint32_t first = static_cast<uint32_t>(m_Frame.indices.size());
    m_Frame.vertices.insert(m_Frame.vertices.end(), vertices, vertices + vertexCount);
    m_Frame.indices.reserve(m_Frame.indices.size() + indexCount);
    for (size_t i = 0; i < indexCount; ++i)
        m_Frame.indices.push_back(base + indices[i]);
    return first;
}

// Records a draw over indices already in the frame, with firstIndex as AllocateQuads,
// AllocateOctagons or AddGeometry gave it. The caller supplies the depth, since it is not worked
// out from the vertices.
void RenderCollector::AddDynamic(const Shader& shader, const Material* material, const Texture* texture,
                                 const Matrix4x4& model, const Color& tint, uint32_t firstIndex,
                                 uint32_t indexCount, int queue, int sortingOrder, float depth,
                                 const TextStyle* text) {
    if (indexCount == 0) return;
    DrawItem& item = m_Items.emplace_back();
    item.kind = DrawKind::Dynamic;
    item.shader = &shader;
    item.material = material;
    item.texture = texture;
    item.indexStart = firstIndex;
    item.indexCount = indexCount;
    item.instance.model = model;
    item.instance.color = tint.ToVector4();
    item.queue = queue;
    item.sortingOrder = sortingOrder;
    item.depth = depth;
    item.cullBack = false;
    item.instancing = false;
    if (text) item.text = *text;
}

void RenderCollector::AddBlobShadow(const Vector3& groundPoint, float radius, float opacity) {
    if (radius <= 0.0f || opacity <= 0.0f) return;
    DrawItem item;
    item.kind = DrawKind::BlobShadow;
    item.shader = nullptr;
    // A translation times a scale, written out.
    Matrix4x4& m = item.instance.model;
    // A radius of 0.5 gives a scale of 1 in x and z. The entries not written here keep their
    // defaults, so a new InstanceData must start with an identity matrix.
    m[0][0] = radius * 2.0f;
    m[2][2] = radius * 2.0f;
    m[3] = Vector4(groundPoint, 1.0f);
    item.instance.color = Vector4(0, 0, 0, opacity);
    item.queue = RenderQueue::Geometry + 450;  // after opaque geometry, before transparent
    item.depth = DepthOf(groundPoint);
    item.cullBack = false;
    if (!m_Lists) {
        m_Items.push_back(item);
        return;
    }
    // Every shadow is the same black disc: one list holds them all. Black discs darken what is below
    // them by the product of their transparencies, whatever order they are drawn in.
    std::vector<InstanceList>& lists = *m_Lists;
    // The first shadow opens the list and m_ShadowList remembers it, so later ones need no search.
    // It comes out of the same m_ListCount as ListFor's lists, so the two never share a slot.
    if (m_ShadowList < 0) {
        m_ShadowList = m_ListCount++;
        if (lists.size() < static_cast<size_t>(m_ListCount)) lists.emplace_back();
        InstanceList& fresh = lists[static_cast<size_t>(m_ShadowList)];
        fresh.item = item;
        fresh.instances.clear();
    }
    InstanceList& list = lists[static_cast<size_t>(m_ShadowList)];
    if (item.depth < list.item.depth) list.item.depth = item.depth;
    list.instances.push_back(item.instance);
}

}  // namespace eng
