/*
 * Keeps one shared object per distinct part hierarchy and caches in it, by pose entry, the part
 * matrices relative to the root, the box about the switched-on parts and the place of the matrices
 * in the frame's pose table. Intern finds or creates that object. Make fills the cache when the
 * inline Derive finds the serial or mask of an entry stale, and PoseInFrame copies out what Make
 * left, so Derive must come first. The const methods write these caches without a lock, so calls
 * on one layout must not overlap between threads.
 */
#include "engine/render/ModelLayout.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
constexpr size_t kReservedPoses = 256;

// Layouts in use (a handful: one per model kind and evolution step).
std::vector<std::weak_ptr<const ModelLayout>>& Known() {
    // Weak entries let a layout die with its last holder; the next Intern sweeps out the empty
    // slot.
    static std::vector<std::weak_ptr<const ModelLayout>> known;
    return known;
}
}  // namespace

bool ModelLayout::operator==(const ModelLayout& other) const {
    if (poses != other.poses || nodes.size() != other.nodes.size() || items.size() != other.items.size())
        return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& a = nodes[i];
        const Node& b = other.nodes[i];
        if (a.parent != b.parent || a.part != b.part) return false;
        // Only undriven nodes compare their still pose: driven ones merely hold whatever they had
        // when the layout was taken.
        if (a.part < 0 && std::memcmp(&a.still, &b.still, sizeof(Pose)) != 0) return false;
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].node != other.items[i].node || items[i].mesh != other.items[i].mesh) return false;
    return true;
}

std::shared_ptr<const ModelLayout> ModelLayout::Intern(ModelLayout layout) {
    auto& known = Known();
    std::erase_if(known, [](const std::weak_ptr<const ModelLayout>& w) { return w.expired(); });
    for (const std::weak_ptr<const ModelLayout>& w : known)
        if (std::shared_ptr<const ModelLayout> found = w.lock(); found && *found == layout) return found;
    auto made = std::make_shared<ModelLayout>(std::move(layout));
    // Room for the shared poses of a busy frame, so that frames do not grow the tables.
    made->m_Derived.reserve(kReservedPoses);
    made->m_Relative.reserve(kReservedPoses * made->nodes.size());
    made->m_Placed.reserve(kReservedPoses);
    known.push_back(made);
    return made;
}

const ModelLayout::Derived& ModelLayout::Make(int index, const SharedPoseCache::Entry& entry, const Pose* pose,
                                              uint64_t mask) const {
    const size_t at = static_cast<size_t>(index);
    if (m_Derived.size() <= at) {
        // Index 5 with 3 nodes grows to 6 entries and 18 matrices, and this entry owns matrices 15
        // to 17. Growing moves both tables, so earlier references and pointers into them end here.
        m_Derived.resize(at + 1);
        m_Relative.resize((at + 1) * nodes.size());
    }
    Derived& d = m_Derived[at];
    Matrix4x4* relative = m_Relative.data() + at * nodes.size();
    if (d.serial != entry.serial) {
        // The same composition and order as a model renderer posing its own parts, so both agree.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Node& n = nodes[i];
            const Pose& p = n.part >= 0 ? pose[n.part] : n.still;
            const Matrix4x4 local = ComposeTRS(p.position, p.rotation, p.scale);
            relative[i] = n.parent >= 0 ? relative[static_cast<size_t>(n.parent)] * local : local;
        }
        d.serial = entry.serial;
        d.mask = ~mask;  // the box below is made for this pose too
    }
    // Switching a part on or off redoes only this box, not the matrices. Each bit set in the mask
    // must belong to an item with a mesh.
    if (d.mask != mask) {
        bool any = false;
        Vector3 lo(0.0f), hi(0.0f);
        for (size_t i = 0; i < items.size(); ++i) {
            if (!((mask >> i) & 1u)) continue;
            const Item& it = items[i];
            const Bounds b = it.node >= 0 ? TransformBounds(it.mesh->bounds(), relative[static_cast<size_t>(it.node)])
                                          : it.mesh->bounds();
            lo = any ? glm::min(lo, b.min()) : b.min();
            hi = any ? glm::max(hi, b.max()) : b.max();
            any = true;
        }
        // With no bit set, both corners stay zero and the box is a point at the root.
        d.bounds.center = (lo + hi) * 0.5f;
        d.bounds.extents = (hi - lo) * 0.5f;
        d.mask = mask;
    }
    return d;
}

uint32_t ModelLayout::PoseInFrame(int index, FrameData& frame) const {
    const size_t at = static_cast<size_t>(index);
    if (m_Placed.size() <= at) m_Placed.resize(at + 1);
    Placed& p = m_Placed[at];
    if (p.frame != frame.serial) {
        p.frame = frame.serial;
        p.first = static_cast<uint32_t>(frame.poses.size());
        const Matrix4x4* relative = this->relative(index);
        frame.poses.insert(frame.poses.end(), relative, relative + nodes.size());
    }
    return p.first;
}

}  // namespace eng
