/*
 * Mixes animation clips into one pose for a model's transforms and writes it to them. Reset sets
 * the root and Bind matches a clip's tracks to parts below it; after that a frame runs Begin, one
 * Add per clip, Resolve and Write, with Begin, Add and Resolve repeated for each further layer.
 * `m_Parts`, `m_Accum` and `m_Pose` run in parallel, one entry per part at the same index. The
 * rest pose recorded with each part stands in wherever clips give no value or too little weight.
 */
#include "engine/anim/PoseMixer.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
// Single bits, so that the groups a part's tracks touch can be joined with OR: position and scale
// together give 5.
constexpr uint8_t kPositionGroup = 1, kRotationGroup = 2, kScaleGroup = 4;

Vector4 AsVector(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// Stricter than `==` for floats: 0.0 and -0.0 are equal as numbers but differ here.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

namespace {
// Bind serials are unique over every mixer, so a reader never mistakes another binding for the one it saw.
uint64_t g_NextBindSerial = 1;
}  // namespace

// Voids binding indices handed out earlier. The new serial lets a reader notice this even if the
// same clips are bound again.
void PoseMixer::Reset(Transform* root) {
    m_BindSerial = g_NextBindSerial++;
    m_Root = root;
    m_Parts.clear();
    m_Accum.clear();
    m_Pose.clear();
    m_Bindings.clear();
    m_Layout.reset();
}

int PoseMixer::FindBinding(const AnimationClip* clip) const {
    for (size_t i = 0; i < m_Bindings.size(); ++i)
        if (m_Bindings[i].clip.get() == clip) return static_cast<int>(i);
    return -1;
}

int PoseMixer::Bind(const std::shared_ptr<AnimationClip>& clip, const char* owner) {
    if (!clip) return -1;
    // A clip already bound returns here, so its missing paths are not looked up and warned about
    // again.
    if (int found = FindBinding(clip.get()); found >= 0) return found;
    Binding b;
    b.clip = clip;
    const auto& tracks = clip->tracks();
    b.partOfTrack.resize(tracks.size(), -1);
    b.groupsOfTrack.resize(tracks.size(), 0);
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Stays -1 for a path the model lacks, and Add then skips that track while the clip's
        // other tracks still play.
        b.partOfTrack[i] = PartFor(tracks[i].path, owner, *clip);
        const uint16_t ch = tracks[i].channels;
        uint8_t groups = 0;
        if (ch & AnimationClip::kPositionChannels) groups |= kPositionGroup;
        if (ch & AnimationClip::kRotationChannels) groups |= kRotationGroup;
        if (ch & AnimationClip::kScaleChannels) groups |= kScaleGroup;
        b.groupsOfTrack[i] = groups;
    }
    m_Bindings.push_back(std::move(b));
    // The cached layout describes the old set of parts and clips, so it is dropped and built anew
    // on request.
    m_Layout.reset();
    m_BindSerial = g_NextBindSerial++;
    return static_cast<int>(m_Bindings.size()) - 1;
}

int PoseMixer::PartFor(const std::string& path, const char* owner, const AnimationClip& clip) {
    Transform* root = m_Root.get();
    Transform* t = root ? root->Find(path) : nullptr;
    if (!t) {
        Log::Warning("Animator on '{}': clip '{}' animates '{}', which the model does not have", owner,
                     clip.name(), path);
        return -1;
    }
    // Tracks that reach the same transform share one part, also across clips, so their values
    // blend instead of overwriting each other.
    for (size_t i = 0; i < m_Parts.size(); ++i)
        if (m_Parts[i].transform.get() == t) return static_cast<int>(i);
    Part p;
    p.transform = t;
    // Rest is whatever the transform holds when it is first bound, and it is not read again before
    // a Reset.
    p.rest.position = t->localPosition();
    p.rest.rotation = t->localRotation();
    p.rest.scale = t->localScale();
    p.restEuler = t->localEulerAngles();
    p.isRoot = t == root;
    m_Parts.push_back(p);
    // All three lists grow together. The fresh accumulator is already empty, so a clip may be
    // bound between Begin and Add.
    m_Accum.emplace_back();
    m_Pose.push_back(p.rest);
    return static_cast<int>(m_Parts.size()) - 1;
}

PoseMixer::Pose PoseMixer::Sample(const Part& part, const AnimationClip& clip, size_t track, float s) const {
    const AnimationClip::Track& t = clip.tracks()[track];
    // Starting from rest keeps the channels a track lacks: one with only a Y position leaves X and
    // Z at rest.
    Pose p = part.rest;
    if (t.channels & AnimationClip::kPositionChannels) {
        for (int c = 0; c < 3; ++c)
            if (t.Has(static_cast<AnimationClip::Channel>(AnimationClip::PositionX + c)))
                p.position[c] = t.curves[static_cast<size_t>(AnimationClip::PositionX + c)].Evaluate(s);
    }
    // Euler curves win when a track has both kinds of rotation. Single angles are replaced, so the
    // start is the stored rest angles, not angles derived back from a quaternion.
    if (t.channels & AnimationClip::kEulerChannels) {
        Vector3 e = part.restEuler;
        for (int c = 0; c < 3; ++c)
            if (t.Has(static_cast<AnimationClip::Channel>(AnimationClip::EulerX + c)))
                e[c] = t.curves[static_cast<size_t>(AnimationClip::EulerX + c)].Evaluate(s);
        p.rotation = Quat::Euler(e);
    } else if (t.channels & AnimationClip::kQuaternionChannels) {
        Vector4 q = AsVector(part.rest.rotation);
        for (int c = 0; c < 4; ++c)
            if (t.Has(static_cast<AnimationClip::Channel>(AnimationClip::RotationX + c)))
                q[c] = t.curves[static_cast<size_t>(AnimationClip::RotationX + c)].Evaluate(s);
        // Curves evaluated one component at a time need not give a unit quaternion. If the length
        // is almost zero there is no direction to keep, and the rest rotation stays.
        const float len = glm::length(q);
        if (len > 1e-6f) p.rotation = Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
    }
    if (t.channels & AnimationClip::kScaleChannels) {
        for (int c = 0; c < 3; ++c)
            if (t.Has(static_cast<AnimationClip::Channel>(AnimationClip::ScaleX + c)))
                p.scale[c] = t.curves[static_cast<size_t>(AnimationClip::ScaleX + c)].Evaluate(s);
    }
    return p;
}

// Clears only the sums. `m_Pose` is kept, since later layers blend onto what earlier ones left
// there.
void PoseMixer::Begin() {
    for (Accum& a : m_Accum)
        a = Accum{};
}

void PoseMixer::Add(int binding, float seconds, float weight) {
    if (binding < 0 || binding >= static_cast<int>(m_Bindings.size()) || !(weight > 0.0f)) return;
    const Binding& b = m_Bindings[static_cast<size_t>(binding)];
    for (size_t i = 0; i < b.partOfTrack.size(); ++i) {
        const int pi = b.partOfTrack[i];
        if (pi < 0) continue;
        const Part& part = m_Parts[static_cast<size_t>(pi)];
        const Pose p = Sample(part, *b.clip, i, seconds);
        Accum& a = m_Accum[static_cast<size_t>(pi)];
        a.position += p.position * weight;
        Vector4 q = AsVector(p.rotation);
        // `q` and `-q` are the same rotation but would cancel in a sum: at weight 0.5 each they
        // add up to zero. Turning each one to the side of the rest rotation prevents this.
        if (glm::dot(q, AsVector(part.rest.rotation)) < 0.0f) q = -q;
        a.rotation += q * weight;
        a.scale += p.scale * weight;
        a.weight += weight;
        a.touched |= b.groupsOfTrack[i];
    }
}

// Divides the sums by their weight, topped up with rest to at least 1. With a total of 1, a part
// that got weight 0.25 towards x = 4 from rest x = 0 ends at 1. With a total of 2 and weight 1, it
// ends halfway to rest. The divisor is never below 1, so a part without any weight is no special
// case.
void PoseMixer::Resolve(float totalWeight, float layerWeight, bool base) {
    const float total = std::max(totalWeight, 1.0f);
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        const Accum& a = m_Accum[i];
        // A layer above the base leaves parts it does not animate as the lower layers posed them,
        // while the base sets every part.
        if (!base && a.touched == 0) continue;
        const Pose& rest = m_Parts[i].rest;
        const float fill = std::max(total - a.weight, 0.0f);
        const float sum = a.weight + fill;
        Pose mixed;
        mixed.position = (a.position + rest.position * fill) / sum;
        mixed.scale = (a.scale + rest.scale * fill) / sum;
        const Vector4 q = a.rotation + AsVector(rest.rotation) * fill;
        const float len = glm::length(q);
        mixed.rotation = len > 1e-6f ? Quaternion(q.w / len, q.x / len, q.y / len, q.z / len) : rest.rotation;
        Pose& out = m_Pose[i];
        if (base) {
            out = mixed;
            continue;
        }
        const float w = Mathf::Clamp01(layerWeight);
        // Only touched groups blend, so a layer that just rotates a part keeps the position from
        // below. At layer weight 0.25, x goes from 2 towards 6 and reaches 3.
        if (a.touched & kPositionGroup) out.position = Vec::Lerp(out.position, mixed.position, w);
        if (a.touched & kRotationGroup) out.rotation = Quat::Slerp(out.rotation, mixed.rotation, w);
        if (a.touched & kScaleGroup) out.scale = Vec::Lerp(out.scale, mixed.scale, w);
    }
}

// Returns true only when a held pose was given and no part was found missing or equal in number
// but not in bits. Values are set only where they differ, so an unchanged pose does not touch the
// transforms.
bool PoseMixer::Write(bool applyRoot, const Pose* held, uint64_t* stamp) {
    bool exact = held != nullptr;
    uint64_t sum = 0;
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        const Part& part = m_Parts[i];
        // A skipped root is left out of the stamp sum too, and does not affect the result.
        if (part.isRoot && !applyRoot) continue;
        Transform* t = part.transform.get();
        if (!t) {
            exact = false;
            continue;
        }
        const Pose& p = m_Pose[i];
        if (held) {
            // The held pose is the mixed one with its rotation normalised (its position and scale are the
            // mixed bits): a part holding it is left alone, so it does not count as moved. A mixed rotation
            // is rarely exactly of unit length, so comparing with the mixed one would set it every frame.
            const Pose& h = held[i];
            if (!(SameBits(t->localPosition(), h.position) && SameBits(t->localRotation(), h.rotation))) {
                if (t->localPosition() != p.position || t->localRotation() != p.rotation)
                    t->SetLocalPositionAndRotation(p.position, p.rotation);  // then holding `h` exactly
                else
                    exact = false;  // equal as numbers, other bits (a zero's sign): left alone
            }
            if (!SameBits(t->localScale(), p.scale)) {
                if (t->localScale() != p.scale)
                    t->SetLocalScale(p.scale);
                else
                    exact = false;
            }
        } else {
            if (t->localPosition() != p.position || t->localRotation() != p.rotation)
                t->SetLocalPositionAndRotation(p.position, p.rotation);
            if (t->localScale() != p.scale) t->SetLocalScale(p.scale);
        }
        // Read after the part's own writes, so the sum stands for the state this call leaves
        // behind.
        sum += t->localStamp();
    }
    if (stamp) *stamp = sum;
    return exact;
}

// Must be called with the same `applyRoot` as the Write it is compared with, because the root's
// stamp is part of the sum only when it is set.
uint64_t PoseMixer::Stamp(bool applyRoot) const {
    uint64_t sum = 0;
    for (const Part& part : m_Parts) {
        if (part.isRoot && !applyRoot) continue;
        const Transform* t = part.transform.get();
        if (!t) return 0;  // a part gone: never the sum of a pose written in full
        sum += t->localStamp();
    }
    return sum;
}

void PoseMixer::WriteRest() {
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        // The root's entry returns to rest in the pose, but its transform is never moved here,
        // whatever the root motion setting.
        m_Pose[i] = m_Parts[i].rest;
        if (m_Parts[i].isRoot) continue;
        if (Transform* t = m_Parts[i].transform.get()) {
            t->SetLocalPositionAndRotation(m_Parts[i].rest.position, m_Parts[i].rest.rotation);
            t->SetLocalScale(m_Parts[i].rest.scale);
        }
    }
}

}  // namespace eng

namespace eng {

// Takes a finished pose in part order. A different count means another set of parts, so the call
// is ignored. The transforms change only with the next Write.
void PoseMixer::SetPose(const Pose* poses, size_t count) {
    if (count != m_Pose.size()) return;
    std::copy(poses, poses + count, m_Pose.begin());
}

// The pointer belongs to this mixer's `m_Layout`, which is replaced when another cache asks and
// dropped by Reset or a new binding, so callers should fetch it again after those.
const SharedPoseCache::Layout* PoseMixer::layout(SharedPoseCache& cache) {
    if (m_Layout && m_LayoutCache == &cache) return m_Layout.get();
    SharedPoseCache::Layout l;
    l.rest.reserve(m_Parts.size());
    for (const Part& p : m_Parts) {
        l.rest.push_back(p.rest);
        l.isRoot.push_back(p.isRoot ? 1 : 0);
    }
    // Both lists follow binding order, so entry 2 of each describes the clip that Bind returned as
    // 2.
    for (const Binding& b : m_Bindings) {
        l.clips.push_back(b.clip.get());
        l.partOfTrack.push_back(b.partOfTrack);
    }
    m_Layout = cache.Intern(std::move(l));
    m_LayoutCache = &cache;
    return m_Layout.get();
}

}  // namespace eng
