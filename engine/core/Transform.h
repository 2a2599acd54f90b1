#pragma once
// eng::Transform: position, rotation and scale of a scene object, and its place in the hierarchy.
// World values are cached and recomputed on demand after a change of the object or of an ancestor.
//
// A pose change is recorded where it happens and reaches the descendants lazily: every transform keeps
// the version of its parent it last saw and compares it whenever it is asked for a world value, its
// version or hasChanged, so moving an object costs the same however many descendants it has (a crowd
// of units, each with every monster model below it). Transforms that react to every change of their
// world pose (OnWorldChanged: the RectTransforms of canvases) are still told at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace eng {

class Transform : public Component {
    MR_TYPE(Transform, Component)

    Transform();
    ~Transform() override;
    bool CanDisable() const override { return false; }

    // ---- Local values (relative to the parent) ----
    const Vector3& localPosition() const { return m_LocalPosition; }
    const Quaternion& localRotation() const { return m_LocalRotation; }
    const Vector3& localScale() const { return m_LocalScale; }
    Vector3 localEulerAngles() const { return Quat::ToEuler(m_LocalRotation); }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // ---- World values ----
    Vector3 position() const {
        if (IsCurrent()) return m_WorldPosition;
        EnsureWorld();
        return m_WorldPosition;
    }
    Quaternion rotation() const {
        if (IsCurrent() && !m_RotationStale) return m_WorldRotation;
        return MakeRotation();
    }
    Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
    // Approximate world scale (exact without rotated non-uniform scale in the parents).
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vec::forward; }
    Vector3 right() const { return rotation() * Vec::right; }
    Vector3 up() const { return rotation() * Vec::up; }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

    const Matrix4x4& localToWorldMatrix() const {
        if (!IsCurrent()) EnsureWorld();
        return m_LocalToWorld;
    }
    // The inverse of localToWorldMatrix, kept until the world pose changes.
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec::up);

    // ---- Hierarchy ----
    Transform* parent() const { return m_Parent; }
    Transform* root() const;
    // Re-parents; worldPositionStays keeps the world pose (changing local values), otherwise the local
    // values are kept. A null parent makes the object a root of the scene it is in.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return m_Children; }
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // Finds a descendant by a "/"-separated path of child names, relative to this transform.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Recomputes world values after local fields were written directly (loading, copying).
    void NotifyFieldsChanged() { MarkDirty(); }

    // Incremented whenever the world pose of this transform changes (also through an ancestor).
    uint64_t version() const;
    // Grows at every change of this transform's own local pose or parent (never through an ancestor):
    // a sum over a fixed set of transforms stays the same exactly while none of them was changed.
    uint64_t localStamp() const { return m_LocalStamp; }

    // The type of hasChanged: reads and assigns as a bool.
    class ChangedFlag {
    public:
        explicit ChangedFlag(const Transform* owner) : m_Owner(owner) {}
        ChangedFlag(const ChangedFlag&) = delete;
        ChangedFlag& operator=(const ChangedFlag&) = delete;
        // Catches up first, so that clearing the flag also covers an ancestor's move not yet seen.
        ChangedFlag& operator=(bool value);
        operator bool() const;

    private:
        friend class Transform;
        const Transform* m_Owner;
        mutable bool m_Value = false;
    };
    // Set on every change of the world pose (also through an ancestor); cleared by whoever watches it.
    ChangedFlag hasChanged{this};

protected:
    // Called after any change of the world pose of this transform. A derived transform that overrides it
    // calls ListenToEveryChange() in its constructor.
    virtual void OnWorldChanged() {}
    // From now on OnWorldChanged runs at every change, also of an ancestor, when it happens.
    void ListenToEveryChange();

private:
    friend class World;
    friend class GameObject;
    // Records a change of this transform's own pose (and tells the listeners in its subtree).
    void MarkDirty();
    // Catches up with the changes of the ancestors (version, hasChanged, world cache).
    void Sync() const {
        if (m_SyncedEpoch != s_PoseEpoch) CatchUp();
    }
    void CatchUp() const;
    // Catches up with the parent alone, the parent being caught up already.
    void CatchUpWithParent() const;
    // Caught up and the world values cached: nothing to do before reading them.
    bool IsCurrent() const { return m_SyncedEpoch == s_PoseEpoch && !m_Dirty; }
    Quaternion MakeRotation() const;
    void NotifyListenersBelow();
    // Brings the cached world values up to date: walks up to the first ancestor that is current, then
    // catches up and remakes the world values on the way back down, in one loop without recursion.
    void EnsureWorld() const;
    // Remakes the world values of this transform from its parent's, which are current.
    void UpdateWorld() const;
    // How many ancestors EnsureWorld and CatchUp take in one loop; a deeper chain takes several.
    static constexpr int kChainStep = 32;
    // Gathers this transform and its ancestors, nearest first, up to the first one `done` accepts and
    // at most kChainStep of them; returns how many. `beyond` is the next ancestor when the chain was cut
    // short at kChainStep (to be brought up to date first), otherwise null.
    template <class Done>
    int GatherChain(const Transform* (&chain)[kChainStep], Done done, const Transform*& beyond) const;
    // Hierarchy links (World keeps the tree through these).
    void LinkTo(Transform* parent);
    void Unlink();
    void RemoveChild(Transform* child);

    // Changes of any transform's own pose so far: a transform caught up at the current epoch is up to date.
    static inline uint64_t s_PoseEpoch = 1;
    // The source of versions: every change takes a new one, so no two transforms ever share a version.
    static inline uint64_t s_Versions = 0;

    // Catching up (Sync) reads these of the whole chain to the root: kept together.
    Transform* m_Parent = nullptr;
    mutable uint64_t m_SyncedEpoch = 0;        // the pose epoch (count of changes anywhere) when caught up
    mutable uint64_t m_ParentVersionSeen = 0;  // the parent's version then
    mutable uint64_t m_Version;                // unique over all transforms, new at every change
    mutable bool m_Dirty = true;               // the world values below are stale
    bool m_Listens = false;
    int m_Listeners = 0;  // listening transforms in this subtree, this one included

    Vector3 m_LocalPosition{0.0f};
    Quaternion m_LocalRotation{1, 0, 0, 0};
    Vector3 m_LocalScale{1.0f};
    std::vector<Transform*> m_Children;
    uint64_t m_LocalStamp = 0;  // see localStamp()

    // The local pose as a matrix, made again at the first world update after a local change: moving an
    // ancestor then costs one matrix product per descendant, without rebuilding its rotation.
    mutable Matrix4x4 m_LocalMatrix{1.0f};
    mutable bool m_LocalStale = true;
    // The local matrix is the identity bit for bit (a model sitting on its unit as it is): the world
    // matrix is made by MultiplyIdentity.
    mutable bool m_LocalIdentity = true;
    mutable Matrix4x4 m_LocalToWorld{1.0f};
    mutable Vector3 m_WorldPosition{0.0f};
    mutable Quaternion m_WorldRotation{1, 0, 0, 0};
    mutable bool m_RotationStale = true;  // m_WorldRotation is made again when next asked
    // The world rotation is only remade when what it is made of changed: the parent's world rotation
    // (told by its stamp, unique over all transforms, new whenever that rotation was remade) or the
    // local rotation (compared bit for bit). Moving a group without turning it keeps every rotation below.
    static inline uint64_t s_RotationStamps = 0;
    mutable uint64_t m_RotationStamp = 0;        // 0 until the world rotation was first made
    mutable uint64_t m_ParentRotationSeen = 0;   // the parent's stamp when it was made
    mutable Quaternion m_LocalRotationSeen{1, 0, 0, 0};
    // The inverse of the world matrix, made when asked, and the version it was made for.
    mutable Matrix4x4 m_WorldToLocal{1.0f};
    mutable uint64_t m_InverseVersion = 0;
};

}  // namespace eng
