#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldDetail.h"

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------
// Pair rules

int PhysicsWorld::LayerOf(const btCollisionObject* o) const {
    if (o->getUserIndex() == ColliderProxy::kTag)
        return static_cast<const ColliderProxy*>(o->getUserPointer())->objectLayer;
    return static_cast<const BodyProxy*>(o->getUserPointer())->layer;
}

bool PhysicsWorld::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    struct Side {
        const BodyProxy* body = nullptr;
    };
    auto describe = [](const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex() == ColliderProxy::kTag) {
            auto* c = static_cast<const ColliderProxy*>(o->getUserPointer());
            s.body = c->body;
        } else if (o->getUserIndex() == BodyProxy::kTag) {
            s.body = static_cast<const BodyProxy*>(o->getUserPointer());
        }
        return s;
    };
    // The broadphase categories have settled static, trigger and kinematic rules; what is left is the
    // same body on both sides and the layer matrix.
    const Side sa = describe(a), sb = describe(b);
    if (sa.body && sa.body == sb.body) return false;  // parts of one body
    return LayersCollide(LayerOf(a), LayerOf(b));
}

ColliderProxy* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == ColliderProxy::kTag) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != BodyProxy::kTag) return nullptr;
    auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
    if (!b->usesCompound) return b->parts.size() == 1 ? b->parts[0] : nullptr;
    // The compound holds the parts that had shapes, in part order.
    int i = 0;
    for (ColliderProxy* p : b->parts) {
        if (!p->shape) continue;
        if (i++ == childIndex) return p;
    }
    return nullptr;
}

bool PhysicsWorld::QueryAccepts(const ColliderProxy* c, uint32_t layerMask, bool hitTriggers) const {
    if (!c->collider || (c->trigger && !hitTriggers)) return false;
    int layer = c->collider->gameObject()->layer();
    return layer < 0 || layer > 31 || ((layerMask >> layer) & 1u);
}

Vector3 PhysicsWorld::VelocityOf(const ColliderProxy* c) const {
    if (!c->body || !c->body->inWorld) return Vector3(0.0f);
    if (c->body->stale) return FromBt(c->body->formation->VelocityOf(c->body->relative));
    return FromBt(c->body->body.getLinearVelocity());
}

// ---------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep() {
    const float dt = m_Engine.time().fixedDeltaTime;
    for (BodyProxy* b : m_Bodies) {
        Rigidbody* rb = b->rb;
        if (!rb->m_HasMovePosition && !rb->m_HasMoveRotation) continue;
        Transform* t = rb->transform();
        t->SetPositionAndRotation(rb->m_HasMovePosition ? rb->m_MovePosition : t->position(),
                                  rb->m_HasMoveRotation ? rb->m_MoveRotation : t->rotation());
        rb->m_HasMovePosition = rb->m_HasMoveRotation = false;
    }
    SyncTransforms();
    StepFormations(dt);
    m_Dispatcher->ClearTriggerOverlaps();
    m_World->stepSimulation(dt, 0, dt);
    WriteBack();
    CollectContacts();
    Dispatch();
}

void PhysicsWorld::AddContact(ColliderProxy* c0, ColliderProxy* c1, const btManifoldPoint* pt) {
    if (!c0 || !c1 || c0 == c1 || !c0->collider || !c1->collider) return;
    const bool trigger = c0->trigger || c1->trigger;
    if (pt && pt->getDistance() > (trigger ? 0.0f : kSolidContactOffset)) return;
    const bool swap = c1->id < c0->id;
    Contact ct;
    ct.a = swap ? c1 : c0;
    ct.b = swap ? c0 : c1;
    ct.key = (static_cast<uint64_t>(static_cast<uint32_t>(ct.a->id)) << 32) | static_cast<uint32_t>(ct.b->id);
    ct.trigger = trigger;
    if (pt) {
        const Vector3 normalOnB = FromBt(pt->m_normalWorldOnB);  // points from o1 towards o0
        ct.normal = swap ? -normalOnB : normalOnB;
        ct.point = FromBt((pt->getPositionWorldOnA() + pt->getPositionWorldOnB()) * 0.5f);
        ct.separation = pt->getDistance();
        ct.impulse = pt->getAppliedImpulse();
    } else {  // an overlap found by the trigger test: no point (trigger messages carry none)
        ct.normal = Vector3(0.0f);
        ct.point = Vector3(0.0f);
        ct.separation = 0.0f;
        ct.impulse = 0.0f;
    }
    m_Contacts.push_back(ct);
}

void PhysicsWorld::CollectContacts() {
    m_Contacts.clear();
    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            AddContact(ColliderOf(o0, pt.m_index0), ColliderOf(o1, pt.m_index1), &pt);
        }
        // Overlap tests start afresh each step, so a stale cached point never keeps a trigger pair alive.
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) m->clearManifold();
    }
    // Trigger pairs of simple shapes were answered without manifolds (never compound shapes).
    for (const auto& [o0, o1] : m_Dispatcher->triggerOverlaps())
        AddContact(ColliderOf(o0, -1), ColliderOf(o1, -1), nullptr);
    // By pair, then in the order found (most pairs keep their place from the step before).
    m_ContactOrder.resize(m_Contacts.size());
    for (size_t i = 0; i < m_Contacts.size(); ++i)
        m_ContactOrder[i] = {m_Contacts[i].key, static_cast<uint32_t>(i)};
    m_ContactSort.Sort(m_ContactOrder);
    m_Current.clear();
    for (const ContactSort::Entry& order : m_ContactOrder) {
        const Contact& ct = m_Contacts[order.index];
        if (m_Current.empty() || m_Current.back().key != ct.key) {
            Pair p;
            p.key = ct.key;
            p.a = ct.a;
            p.b = ct.b;
            p.serialA = ct.a->serial;
            p.serialB = ct.b->serial;
            p.trigger = ct.trigger;
            m_Current.push_back(p);
        }
        Pair& p = m_Current.back();
        if (p.trigger || p.count == Collision::kMaxContacts) continue;
        p.point[p.count] = ct.point;
        p.normal[p.count] = ct.normal;
        p.separation[p.count] = ct.separation;
        p.impulseOnA += ct.normal * ct.impulse;
        ++p.count;
    }
}

namespace {

enum class Message { Enter, Stay, Exit };

// The Component callback bit of a contact message.
constexpr uint32_t CallbackOf(Message msg, bool trigger) {
    if (trigger)
        return msg == Message::Enter  ? Component::kTriggerEnter
               : msg == Message::Stay ? Component::kTriggerStay
                                      : Component::kTriggerExit;
    return msg == Message::Enter  ? Component::kCollisionEnter
           : msg == Message::Stay ? Component::kCollisionStay
                                  : Component::kCollisionExit;
}

// Sends one message to the components of one object from list place `from` on, reading the list
// afresh at each step (handlers may add or remove components), while the pair stays in the world.
template <class Fn>
bool WalkObject(GameObject* go, size_t from, uint32_t kind, const ColliderProxy* self, uint32_t selfSerial,
                const ColliderProxy* other, uint32_t otherSerial, Fn&& fn) {
    for (size_t i = from;; ++i) {
        if (self->serial != selfSerial || other->serial != otherSerial) return false;
        const std::vector<Component*>& list = go->components();
        if (i >= list.size()) return true;
        if (list[i]->callbacks() & kind) fn(list[i]);
    }
}

// Sends one message to every component of one object that listens to its kind (`kind`: a Component
// callback bit), while the pair stays in the world; false once the pair has left it. The remembered
// listeners stand for the object's list while its components are unchanged; once a handler changes
// them, the rest of the list is walked as it now stands.
template <class Fn>
[[gnu::always_inline]] inline bool SendToObject(GameObject* go, ContactListeners& listeners, uint32_t kind,
                                                const ColliderProxy* self, uint32_t selfSerial,
                                                const ColliderProxy* other, uint32_t otherSerial, Fn&& fn) {
    if (!(go->componentCallbacks() & kind)) return true;  // nobody here listens
    if (self->serial != selfSerial || other->serial != otherSerial) return false;
    listeners.Refresh(go);
    if (!listeners.complete) return WalkObject(go, 0, kind, self, selfSerial, other, otherSerial, fn);
    const uint64_t stamp = listeners.stamp;
    for (int k = 0; k < listeners.count; ++k) {
        const ContactListeners::Entry e = listeners.entries[k];
        if (!(e.callbacks & kind)) continue;
        fn(e.component);
        if (self->serial != selfSerial || other->serial != otherSerial) return false;
        if (go->componentStamp() != stamp)
            return WalkObject(go, e.index + 1, kind, self, selfSerial, other, otherSerial, fn);
    }
    return true;
}

// Whether a component of the collider's object, or of its body's object, handles that message.
bool SideListens(uint32_t kind, const ColliderProxy* self) {
    if (self->collider->gameObject()->componentCallbacks() & kind) return true;
    return self->body && (self->body->rb->gameObject()->componentCallbacks() & kind);
}

// Sends to the collider's object and, when the collider sits below its body, to the body's object.
template <class Fn>
[[gnu::always_inline]] inline void SendToSide(uint32_t kind, ColliderProxy* self, uint32_t selfSerial,
                                              const ColliderProxy* other, uint32_t otherSerial, Fn&& fn) {
    if (self->serial != selfSerial || other->serial != otherSerial) return;
    GameObject* go = self->collider->gameObject();
    GameObject* bodyObject = self->body ? self->body->rb->gameObject() : nullptr;
    // Objects where nobody listens are passed over here, without a call.
    if ((go->componentCallbacks() & kind) &&
        !SendToObject(go, self->ownListeners, kind, self, selfSerial, other, otherSerial, fn))
        return;
    if (bodyObject && bodyObject != go && (bodyObject->componentCallbacks() & kind))
        SendToObject(bodyObject, self->bodyListeners, kind, self, selfSerial, other, otherSerial, fn);
}

// A trigger message of one kind, as a component takes it.
template <Message M>
struct TriggerCall {
    Collider* other;
    void operator()(Component* comp) const {
        if constexpr (M == Message::Enter)
            comp->OnTriggerEnter(other);
        else if constexpr (M == Message::Stay)
            comp->OnTriggerStay(other);
        else
            comp->OnTriggerExit(other);
    }
};

// Sends a trigger message to the first collider's side, then to the second's, while the pair stays in
// the world.
template <Message M, class TouchingPair>
void SendTrigger(const TouchingPair& p) {
    constexpr uint32_t kind = CallbackOf(M, true);
    if (!p.Valid()) return;
    SendToSide(kind, p.a, p.serialA, p.b, p.serialB, TriggerCall<M>{p.b->collider});
    SendToSide(kind, p.b, p.serialB, p.a, p.serialA, TriggerCall<M>{p.a->collider});
}

}  // namespace

void PhysicsWorld::Dispatch() {
    // Which pairs are new, which ended.
    m_Ended.clear();
    size_t ip = 0;
    for (Pair& cur : m_Current) {
        while (ip < m_Previous.size() && m_Previous[ip].key < cur.key)
            m_Ended.push_back(m_Previous[ip++]);
        cur.isNew = true;
        if (ip < m_Previous.size() && m_Previous[ip].key == cur.key) {
            const Pair& prev = m_Previous[ip++];
            // A collider that left the world in between starts a new pair (the old one ended silently).
            cur.isNew = prev.serialA != cur.serialA || prev.serialB != cur.serialB;
        }
    }
    while (ip < m_Previous.size())
        m_Ended.push_back(m_Previous[ip++]);

    auto collisionFor = [this](const Pair& p, bool sideA, Collision& out) {
        const ColliderProxy* self = sideA ? p.a : p.b;
        const ColliderProxy* other = sideA ? p.b : p.a;
        out = Collision{};
        out.collider = other->collider;
        out.rigidbody = other->body ? other->body->rb : nullptr;
        out.gameObject = other->collider->gameObject();
        out.transform = out.rigidbody ? out.rigidbody->transform() : other->collider->transform();
        out.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        out.impulse = sideA ? p.impulseOnA : -p.impulseOnA;
        out.contactCount = p.count;
        for (int i = 0; i < p.count; ++i) {
            ContactPoint& cp = out.contacts[static_cast<size_t>(i)];
            cp.point = p.point[i];
            cp.normal = sideA ? p.normal[i] : -p.normal[i];
            cp.separation = p.separation[i];
            cp.thisCollider = self->collider;
            cp.otherCollider = other->collider;
        }
    };
    auto sendCollision = [&](const Pair& p, Message msg) {
        const uint32_t kind = CallbackOf(msg, false);
        for (int side = 0; side < 2; ++side) {
            if (!p.Valid()) return;
            ColliderProxy* self = side == 0 ? p.a : p.b;
            const ColliderProxy* other = side == 0 ? p.b : p.a;
            if (!SideListens(kind, self)) continue;  // no one to build the collision for
            Collision col;
            collisionFor(p, side == 0, col);
            if (msg == Message::Exit) col.contactCount = 0;
            SendToSide(kind, self, side == 0 ? p.serialA : p.serialB, other,
                       side == 0 ? p.serialB : p.serialA, [&](Component* comp) {
                           if (msg == Message::Enter)
                               comp->OnCollisionEnter(col);
                           else if (msg == Message::Stay)
                               comp->OnCollisionStay(col);
                           else
                               comp->OnCollisionExit(col);
                       });
        }
    };

    for (const Pair& p : m_Current) {
        if (p.trigger) {
            if (p.isNew) SendTrigger<Message::Enter>(p);
            SendTrigger<Message::Stay>(p);
            continue;
        }
        if (p.isNew) sendCollision(p, Message::Enter);
        sendCollision(p, Message::Stay);
    }
    for (const Pair& p : m_Ended) {
        if (p.trigger)
            SendTrigger<Message::Exit>(p);
        else
            sendCollision(p, Message::Exit);
    }

    // What still touches is what the next step compares with.
    std::swap(m_Previous, m_Current);
    std::erase_if(m_Previous, [](const Pair& p) { return !p.Valid(); });
    m_Current.clear();
    m_Ended.clear();
}

}  // namespace eng
