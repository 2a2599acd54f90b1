#pragma once
// eng::SharedPoseCache: the poses sampled this frame, shared by every animator that plays the same clip
// of the same model layout at the same moment. Owned by the AnimationSystem and emptied at the start of
// each animation step; a crowd of one model running one looping clip then samples it once per time
// bucket instead of once per unit.
//
// Animators are grouped by a layout: the rest poses of the parts a mixer drives and, per bound clip,
// which part each track animates. Two mixers with equal layouts produce bit-identical poses for the
// same clip and time, so one sample serves both. Layouts are interned here (compared by value when a
// mixer binds its clips) so that a frame compares them by pointer only.
//
// Clip time is rounded to a bucket of 1/kBucketsPerSecond s (the held end of a one-shot clip stays exact),
// so every animator in a bucket shows the pose of the bucket's time. Steady frames allocate nothing:
// the tables keep their size from frame to frame and only grow past a new high.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class AnimationClip;

class SharedPoseCache {
public:
    // The local pose of one part.
    struct Pose {
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
    };
    // What a mixer's pose depends on besides clip and time (see the file comment).
    struct Layout {
        std::vector<Pose> rest;                   // per part
        std::vector<uint8_t> isRoot;              // per part
        std::vector<const AnimationClip*> clips;  // per binding
        std::vector<std::vector<int>> partOfTrack;  // per binding
        bool operator==(const Layout& other) const;
    };
    // A pose taken into the cache this frame: `serial` tells it from every other entry ever made.
    struct Entry {
        const Layout* layout = nullptr;
        int binding = -1;
        float seconds = 0.0f;
        uint32_t first = 0;  // in the pose store: `count` mixed poses, then `count` held ones
        uint32_t count = 0;
        uint64_t serial = 0;
    };

    // One entry as a reader sees it: its index, the entry, the part poses as mixed (what an animator
    // writes) and as the parts' transforms then hold them (rotations normalised); all null: none.
    struct View {
        int index = -1;
        const Entry* entry = nullptr;
        const Pose* poses = nullptr;
        const Pose* held = nullptr;
        explicit operator bool() const { return entry != nullptr; }
    };

    // Buckets per second of clip time.
    static constexpr float kBucketsPerSecond = 240.0f;
    // The time a clip is sampled at for `seconds` (already wrapped or clamped to [0, length]): the
    // nearest bucket, wrapped to the start for a looping clip.
    static float BucketTime(float seconds, float length, bool loop);

    SharedPoseCache();

    // The interned layout equal to `layout` (the same pointer for equal layouts while any holds it).
    std::shared_ptr<const Layout> Intern(Layout layout);

    // Forgets this frame's poses (the serials of later entries are new).
    void NewFrame();
    // The entry of a layout's binding at a bucket time, or -1.
    int Find(const Layout* layout, int binding, float seconds) const;
    // Adds an entry (not yet present) with room for `count` parts and returns its index.
    int Add(const Layout* layout, int binding, float seconds, uint32_t count);
    // The entry at `index` if it is still the one with `serial`, else an empty view.
    View Get(int index, uint64_t serial) const;
    const Entry& entry(int index) const { return m_Entries[static_cast<size_t>(index)]; }
    // The mixed part poses of an entry (valid until the next Add).
    const Pose* poses(int index) const { return m_Poses.data() + m_Entries[static_cast<size_t>(index)].first; }
    // Fills an entry from the mixed part poses (entry(index).count of them).
    void SetPoses(int index, const Pose* mixed);
    // Entries this frame.
    size_t size() const { return m_Entries.size(); }

private:
    static size_t Hash(const Layout* layout, int binding, float seconds);
    void Grow();

    std::vector<std::weak_ptr<const Layout>> m_Layouts;
    std::vector<Entry> m_Entries;
    std::vector<Pose> m_Poses;
    std::vector<int32_t> m_Slots;  // open addressing: entry index or -1; size a power of two
    uint64_t m_NextSerial = 1;
};

}  // namespace eng
