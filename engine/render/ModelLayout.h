#pragma once
// eng::ModelLayout: how a model renderer's parts hang below its root, for models whose animator shows a
// pose shared with others (SharedPoseCache). It names, per transform between the root and the drawn
// parts, its parent and either the animator part that drives it or the local pose it keeps, and per
// drawn part its transform and mesh. Model renderers with equal layouts are given the same interned
// object, which works the parts' poses relative to the root and the box about them out once per shared
// pose and frame for all of them.
#include "engine/anim/SharedPoseCache.h"
#include "engine/render/RenderCollector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Mesh;

class ModelLayout {
public:
    using Pose = SharedPoseCache::Pose;

    // A transform between the root (excluded) and a drawn part (included), parents before children.
    struct Node {
        int parent = -1;  // index in nodes, -1: the root
        int part = -1;    // the animator part that poses it, -1: it keeps `still`
        Pose still;
    };
    // A drawn part: its node (-1: the root itself) and its mesh (null: nothing to draw).
    struct Item {
        int node = -1;
        const Mesh* mesh = nullptr;
    };
    // The box about the parts that were switched on (bit i: item i) for one shared pose; the relative
    // poses of its nodes are kept beside it (relative()).
    struct Derived {
        uint64_t serial = 0;  // of the shared pose; 0: nothing yet
        uint64_t mask = 0;
        Bounds bounds;
    };

    // The largest number of drawn parts a shared layout takes (one bit each in a mask).
    static constexpr size_t kMaxItems = 64;

    const SharedPoseCache::Layout* poses = nullptr;  // the animator's layout
    std::vector<Node> nodes;
    std::vector<Item> items;

    bool operator==(const ModelLayout& other) const;

    // The interned layout equal to `layout` (the same pointer for equal layouts while any holds it).
    static std::shared_ptr<const ModelLayout> Intern(ModelLayout layout);

    // The relative poses and the bounds of the parts in `mask` for a shared pose (entry `index` of the
    // animation module's cache, with its part poses as the parts hold them), worked out at the first
    // call of a frame.
    const Derived& Derive(int index, const SharedPoseCache::Entry& entry, const Pose* pose, uint64_t mask) const {
        const size_t at = static_cast<size_t>(index);
        if (at < m_Derived.size() && m_Derived[at].serial == entry.serial && m_Derived[at].mask == mask)
            return m_Derived[at];  // made earlier this frame (every model of the pose but the first)
        return Make(index, entry, pose, mask);
    }
    // The relative poses Derive last made for entry `index`, one per node.
    const Matrix4x4* relative(int index) const { return m_Relative.data() + static_cast<size_t>(index) * nodes.size(); }
    // Where the relative poses of entry `index` (as Derive made them) start in the frame's pose table:
    // copied in at the first call for the frame, the same place for every later one.
    uint32_t PoseInFrame(int index, FrameData& frame) const;

private:
    const Derived& Make(int index, const SharedPoseCache::Entry& entry, const Pose* pose, uint64_t mask) const;
    // Where an entry's relative poses went in the frame of that serial.
    struct Placed {
        uint64_t frame = 0;
        uint32_t first = 0;
    };
    mutable std::vector<Derived> m_Derived;     // by entry index of the pose cache
    mutable std::vector<Matrix4x4> m_Relative;  // nodes.size() per entry index
    mutable std::vector<Placed> m_Placed;       // by entry index
};

}  // namespace eng
