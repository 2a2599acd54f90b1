/*
 * Keeps a tree of local poses and works out world poses only when asked. A setter stores local
 * values and calls MarkDirty, which bumps the shared s_PoseEpoch and takes a fresh version;
 * descendants are visited only if a listener sits among them. A read climbs to the first ancestor
 * already up to date, then comes back down, and a transform that finds its parent's version
 * changed takes a new version too and rebuilds its matrix. Const reads therefore write these
 * caches and counters.
 */
#include "engine/core/Transform.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>

namespace eng {

MR_DEFINE_TYPE(Transform, m_LocalPosition, m_LocalRotation, m_LocalScale)

Transform::Transform() : m_Version(++s_Versions) {}
Transform::~Transform() = default;

void Transform::MarkDirty() {
    m_LocalStale = true;
    ++s_PoseEpoch;
    m_Version = ++s_Versions;
    // Set for a change made here but not in CatchUpWithParent, so it tells own changes from
    // inherited ones.
    m_LocalStamp = m_Version;
    m_Dirty = true;
    hasChanged.m_Value = true;
    if (m_Listens) OnWorldChanged();
    // m_Listeners includes this transform when it listens: 1 then means nobody below and no walk,
    // 3 means two below.
    if (m_Listeners > (m_Listens ? 1 : 0)) NotifyListenersBelow();
}

void Transform::NotifyListenersBelow() {
    for (Transform* c : m_Children) {
        if (c->m_Listeners == 0) continue;
        // Synced before the callback, so the child's version and hasChanged already show the
        // ancestor's move.
        c->Sync();
        if (c->m_Listens) c->OnWorldChanged();
        c->NotifyListenersBelow();
    }
}

// Relies on the parent being caught up already, as its version is compared as it stands.
// m_LocalStale is left alone, so an inherited change reuses the local matrix.
void Transform::CatchUpWithParent() const {
    if (const Transform* p = m_Parent) {
        if (p->m_Version != m_ParentVersionSeen) {
            m_ParentVersionSeen = p->m_Version;
            m_Version = ++s_Versions;
            m_Dirty = true;
            hasChanged.m_Value = true;
        }
    }
    // Stamped even when nothing changed, so later climbs stop here until a pose change anywhere
    // bumps the epoch.
    m_SyncedEpoch = s_PoseEpoch;
}

// Fills chain from this transform upwards; this one goes in untested, only ancestors are asked
// done. A full array leaves the next ancestor in beyond, or null if the root was reached.
template <class Done>
int Transform::GatherChain(const Transform* (&chain)[kChainStep], Done done, const Transform*& beyond) const {
    int n = 0;
    const Transform* t = this;
    do {
        chain[n++] = t;
        t = t->m_Parent;
    } while (t && !done(t) && n < kChainStep);
    beyond = n == kChainStep ? t : nullptr;
    return n;
}

// Recursion goes one call deeper per kChainStep levels, not per level, which keeps the stack small
// in deep trees.
void Transform::CatchUp() const {
    // The chain up to the first ancestor caught up, then caught up from the top down.
    const Transform* chain[kChainStep];
    const Transform* beyond = nullptr;
    int n = GatherChain(chain, [](const Transform* t) { return t->m_SyncedEpoch == s_PoseEpoch; }, beyond);
    if (beyond) beyond->Sync();  // deeper than one step: the rest of the chain first
    while (n > 0)
        chain[--n]->CatchUpWithParent();
}

void Transform::ListenToEveryChange() {
    if (m_Listens) return;
    m_Listens = true;
    for (Transform* t = this; t; t = t->m_Parent)
        ++t->m_Listeners;
}

// Expects the transform to be unlinked already, as no old parent is updated. Listeners are not
// called here; SetParent ends with MarkDirty for that.
void Transform::LinkTo(Transform* parent) {
    // Joining a parent is a change of the world pose (seen by the subtree at its next catching up).
    ++s_PoseEpoch;
    m_Version = ++s_Versions;
    m_LocalStamp = m_Version;
    m_Dirty = true;
    hasChanged.m_Value = true;
    m_Parent = parent;
    m_ParentVersionSeen = 0;
    if (!parent) return;
    parent->m_Children.push_back(this);
    // The count covers the whole subtree: a branch with 2 listeners adds 2 to each new ancestor.
    for (Transform* p = parent; p; p = p->m_Parent)
        p->m_Listeners += m_Listeners;
}

void Transform::Unlink() {
    if (!m_Parent) return;
    for (Transform* p = m_Parent; p; p = p->m_Parent)
        p->m_Listeners -= m_Listeners;
    m_Parent->RemoveChild(this);
    m_Parent = nullptr;
    ++s_PoseEpoch;
    m_Version = ++s_Versions;
    m_LocalStamp = m_Version;
    m_Dirty = true;
    hasChanged.m_Value = true;
    m_ParentVersionSeen = 0;
}

uint64_t Transform::version() const {
    Sync();
    return m_Version;
}

Transform::ChangedFlag& Transform::ChangedFlag::operator=(bool value) {
    // Pulls in a pending ancestor move first; otherwise the next catch-up would set a just cleared
    // flag again for a move already past.
    m_Owner->Sync();
    m_Value = value;
    return *this;
}

Transform::ChangedFlag::operator bool() const {
    m_Owner->Sync();
    return m_Value;
}

void Transform::EnsureWorld() const {
    if (IsCurrent()) return;
    // The chain up to the first ancestor that is current (an ancestor of a current transform is
    // current too), then brought up to date from the top down, each from its parent's fresh values.
    const Transform* chain[kChainStep];
    const Transform* beyond = nullptr;
    int n = GatherChain(chain, [](const Transform* t) { return t->IsCurrent(); }, beyond);
    if (beyond) beyond->EnsureWorld();  // deeper than one step: the rest of the chain first
    while (n > 0) {
        const Transform* c = chain[--n];
        // Catching up can set m_Dirty, so it comes before that test.
        if (c->m_SyncedEpoch != s_PoseEpoch) c->CatchUpWithParent();
        if (c->m_Dirty) c->UpdateWorld();
    }
}

void Transform::UpdateWorld() const {
    m_RotationStale = true;  // most parts are drawn, never asked their rotation: made when asked
    if (m_LocalStale) {
        static const Matrix4x4 identity(1.0f);
        m_LocalMatrix = ComposeTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        m_LocalIdentity = std::memcmp(&m_LocalMatrix, &identity, sizeof(Matrix4x4)) == 0;
        m_LocalStale = false;
    }
    if (m_Parent && m_LocalIdentity)
        MultiplyIdentity(m_Parent->m_LocalToWorld, m_LocalToWorld);
    else if (m_Parent)
        MultiplyAffine(m_Parent->m_LocalToWorld, m_LocalMatrix, m_LocalToWorld);
    else
        m_LocalToWorld = m_LocalMatrix;
    m_WorldPosition = Vector3(m_LocalToWorld[3]);
    m_Dirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_LocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    m_LocalRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    m_LocalScale = s;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    m_LocalPosition = p;
    m_LocalRotation = glm::normalize(q);
    MarkDirty();
}

namespace {
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}
}  // namespace

// Say the parent has stamp 7: moving it keeps 7 and the child reuses its quaternion, turning it
// gives a higher stamp and the child multiplies again. Stamps come from one shared counter, so a
// new parent cannot pass for the old one.
Quaternion Transform::MakeRotation() const {
    EnsureWorld();
    if (m_RotationStale) {
        // Remade only when the parent's rotation or the local one changed: the same inputs give the
        // same bits.
        uint64_t parentStamp = 0;
        if (m_Parent) {
            // Called for its effect: it brings the parent's m_WorldRotation and stamp, both read
            // below, up to date.
            m_Parent->rotation();
            parentStamp = m_Parent->m_RotationStamp;
        }
        if (m_RotationStamp == 0 || parentStamp != m_ParentRotationSeen ||
            !SameBits(m_LocalRotation, m_LocalRotationSeen)) {
            m_WorldRotation =
                m_Parent ? glm::normalize(m_Parent->m_WorldRotation * m_LocalRotation) : m_LocalRotation;
            m_ParentRotationSeen = parentStamp;
            m_LocalRotationSeen = m_LocalRotation;
            m_RotationStamp = ++s_RotationStamps;
        }
        m_RotationStale = false;
    }
    return m_WorldRotation;
}

// Inverts once per version, so placing many children under a parent at rest reuses one inverse.
const Matrix4x4& Transform::worldToLocalMatrix() const {
    const Matrix4x4& world = localToWorldMatrix();  // caught up: the version is the current one
    if (m_InverseVersion != m_Version) {
        m_WorldToLocal = glm::inverse(world);
        m_InverseVersion = m_Version;
    }
    return m_WorldToLocal;
}

// Multiplies per axis and ignores rotation, so shear from a turned, unevenly scaled parent does
// not show: (2,1,1) under (3,3,3) gives (6,3,3).
Vector3 Transform::lossyScale() const {
    Vector3 s = m_LocalScale;
    for (Transform* p = m_Parent; p; p = p->m_Parent)
        s *= p->m_LocalScale;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    m_LocalPosition = m_Parent ? Vector3(m_Parent->worldToLocalMatrix() * Vector4(p, 1.0f)) : p;
    MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->rotation()) * q : q);
    MarkDirty();
}
// Writes both parts before a single MarkDirty, so listeners run once.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    m_LocalPosition = m_Parent ? Vector3(m_Parent->worldToLocalMatrix() * Vector4(p, 1.0f)) : p;
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->rotation()) * q : q);
    MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length is in world units.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}
void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion r = Quat::Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(m_LocalRotation * r);
}
void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // Within 1e-6 units there is no usable direction, and the rotation stays as it was.
    if (Vec::SqrMagnitude(d) > 1e-12f) SetRotation(Quat::LookRotation(d, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it != m_Children.end()) m_Children.erase(it);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_Parent) return;
    // IsChildOf counts a transform as its own child, so parenting to itself is refused too.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot make '{}' a child of its own descendant '{}'", gameObject()->name(),
                   newParent->gameObject()->name());
        return;
    }
    Vector3 wp{};
    Quaternion wr{};
    Vector3 ws{};
    // Read before Reparent, since afterwards these getters would answer through the new parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    World::Get().Reparent(this, newParent);
    if (worldPositionStays) {
        if (m_Parent) {
            m_LocalPosition = Vector3(m_Parent->worldToLocalMatrix() * Vector4(wp, 1.0f));
            m_LocalRotation = glm::normalize(glm::inverse(m_Parent->rotation()) * wr);
            Vector3 ps = m_Parent->lossyScale();
            // World scale 6 under a parent scale of 3 is stored as 2; a zero parent axis would
            // divide by zero and gets 0.
            m_LocalScale = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                   ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            m_LocalPosition = wp;
            m_LocalRotation = wr;
            m_LocalScale = ws;
        }
    }
    // Needed even when local values are kept, as a new parent changes the world pose and listeners
    // must hear of it.
    MarkDirty();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_Parent) {
        list = &m_Parent->m_Children;
    } else if (Scene* s = gameObject()->scene()) {
        for (GameObject* g : s->GetRootGameObjects())
            roots.push_back(g->transform());
        list = &roots;
    } else {
        return 0;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (m_Parent) {
        auto& v = m_Parent->m_Children;
        v.erase(std::find(v.begin(), v.end(), this));
        // Clamped after the erase, so size() means last: moving A to 2 in A, B, C leaves B, C and
        // gives B, C, A.
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, this);
    } else if (Scene* s = gameObject()->scene()) {
        s->SetRootIndex(gameObject(), index);
    }
}

void Transform::SetAsLastSibling() {
    // Larger than a real child count, so the clamp in SetSiblingIndex turns it into the end.
    SetSiblingIndex(1 << 30);
}

// Takes the first child matching each part and does not backtrack to a later one of the same name.
// Empty parts are skipped, so "a//b" equals "a/b", and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->m_Children)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // Ends because each SetParent takes the child out of m_Children; from the back, no siblings
    // shift.
    while (!m_Children.empty())
        m_Children.back()->SetParent(nullptr, true);
}

}  // namespace eng
