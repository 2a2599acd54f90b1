#pragma once
// eng::PoseMixer: the parts of one animated model and the mixing of weighted clip samples into their
// local poses. Each clip is bound once (its part paths resolved to transforms under the root); after
// that, sampling, mixing and writing the pose allocate nothing.
//
// One frame of an animator:
//   mixer.Begin();  mixer.Add(binding, seconds, weight) ...;  mixer.Resolve(1, 1, true);   // base layer
//   mixer.Begin();  mixer.Add(...);  mixer.Resolve(1, layerWeight, false);               // laid over it
//   mixer.Write(applyRootMotion);
// Channels a clip does not key take the part's rest pose (its local pose when it was bound), so a
// blend between clips that key different parts stays well defined.
#include "engine/anim/SharedPoseCache.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class AnimationClip;
class Transform;

class PoseMixer {
public:
    // The local pose of one part.
    using Pose = SharedPoseCache::Pose;

    // Forgets every part and binding; parts are looked up under `root` from now on.
    void Reset(Transform* root);
    Transform* root() const { return m_Root.get(); }

    // Binds a clip (once; later calls return the same index). Parts the model does not have are
    // reported once as a warning naming `owner` and then ignored.
    int Bind(const std::shared_ptr<AnimationClip>& clip, const char* owner);
    // Index of a clip's binding, or -1.
    int FindBinding(const AnimationClip* clip) const;
    size_t partCount() const { return m_Parts.size(); }

    // Starts mixing one layer (or one graph output).
    void Begin();
    // Adds a binding's clip sampled at `seconds` (already wrapped or clamped to the clip) with `weight`.
    void Add(int binding, float seconds, float weight);
    // Ends the layer: the weighted mix (rest pose fills weights below `totalWeight`, at least 1) becomes
    // the pose (base) or is laid over it with `layerWeight` for the channels the layer keyed.
    void Resolve(float totalWeight, float layerWeight, bool base);
    // Writes the pose to the parts that changed. With `applyRoot` false the root keeps its own pose.
    // `held` (null, or one per part: the pose with each rotation normalised, as a part holds it) lets a
    // part that already holds exactly that pose go unwritten, so it does not count as moved. Returns
    // whether every part written now holds `held` bit for bit (false without `held`); `stamp` (if not
    // null) receives Stamp(applyRoot) as the parts are left.
    bool Write(bool applyRoot, const Pose* held = nullptr, uint64_t* stamp = nullptr);
    // The sum of the local stamps of the parts Write writes (Transform::localStamp): the same value
    // later means none of them was set since. 0 once a part is gone.
    uint64_t Stamp(bool applyRoot) const;
    // Changes whenever the parts or bindings change (Reset, Bind), never the same for two mixers.
    uint64_t bindSerial() const { return m_BindSerial; }
    // Puts every part back to its rest pose.
    void WriteRest();

    // The mixed pose, one per part (what Write puts on the parts).
    const std::vector<Pose>& pose() const { return m_Pose; }
    // Replaces the mixed pose by `count` (== partCount) poses, e.g. a shared sample.
    void SetPose(const Pose* poses, size_t count);
    // The transform of a part (null once destroyed).
    Transform* partTransform(size_t part) const { return m_Parts[part].transform.get(); }
    // This mixer's layout interned in `cache` (made again after Reset or a new binding).
    const SharedPoseCache::Layout* layout(SharedPoseCache& cache);

private:
    struct Part {
        Ref<Transform> transform;
        Pose rest;
        Vector3 restEuler{0.0f};
        bool isRoot = false;
    };
    struct Accum {
        Vector3 position{0.0f};
        Vector4 rotation{0.0f};
        Vector3 scale{0.0f};
        float weight = 0.0f;
        uint8_t touched = 0;  // 1 position, 2 rotation, 4 scale
    };
    struct Binding {
        std::shared_ptr<AnimationClip> clip;
        std::vector<int> partOfTrack;  // -1 where the model lacks the part
        std::vector<uint8_t> groupsOfTrack;
    };

    int PartFor(const std::string& path, const char* owner, const AnimationClip& clip);
    Pose Sample(const Part& part, const AnimationClip& clip, size_t track, float seconds) const;

    Ref<Transform> m_Root;
    std::vector<Part> m_Parts;
    std::vector<Accum> m_Accum;
    std::vector<Pose> m_Pose;
    std::vector<Binding> m_Bindings;
    std::shared_ptr<const SharedPoseCache::Layout> m_Layout;  // null: to be made
    const SharedPoseCache* m_LayoutCache = nullptr;
    uint64_t m_BindSerial = 0;
};

}  // namespace eng
