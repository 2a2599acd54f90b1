#pragma once
// eng::PhysicsWorld: the engine module that runs the physics simulation on Bullet (one
// btDiscreteDynamicsWorld with a dynamic-AABB-tree broadphase) and reports contacts to components.
//
// Once per fixed step (Time::fixedDeltaTime), after the components' FixedUpdate:
//   1. transform changes are applied to colliders and bodies (only what changed, by Transform::version),
//   2. the world is stepped once,
//   3. dynamic bodies write their pose back to their transforms,
//   4. contacts are collected, then dispatched to every component of both objects (and of the body's
//      object when a collider sits on a child of its body):
//        for every touching pair, in the creation order of its colliders: Enter (first step only), Stay;
//        then for every pair that stopped touching: Exit.
// Pairs with a trigger send trigger messages; solid pairs send collision messages, and only when one
// side is a dynamic (non-kinematic) body. Pairs where neither side has a Rigidbody never report. A pair
// whose collider leaves the world (disabled, deactivated, destroyed, re-attached to another body, trigger
// flag changed) ends without an exit message and starts anew (Enter) if it still touches afterwards.
// Handlers may move, enable, disable, create or destroy anything: messages of a pair stop as soon as one
// of its colliders leaves the world.
//
// A transform can be made a formation (AddFormation): its kinematic child bodies then ride on it. As
// long as such a body keeps its local pose, moving the formation costs nothing per body: its broadphase
// box stays in the formation's frame, its world pose is only computed when a pair found by the
// broadphase or a query needs it (once per step at most), and its velocity is the formation's. What is
// reported stays the same as without.
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/ContactSort.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <vector>

class btManifoldPoint;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace eng {

class Collider;
class CrowdBroadphase;
class CrowdDynamicsWorld;
class Engine;
class PhysicsSettings;
class Rigidbody;
class Transform;
class TriggerDispatcher;
struct BodyProxy;
struct ColliderProxy;
struct FormationProxy;

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of the running engine, or null when none runs.
    static PhysicsWorld* Current() { return s_Current; }

    // One simulation step of Time::fixedDeltaTime with its contact messages.
    void FixedStep() override;

    // ---- Settings ----
    Vector3 gravity() const { return m_Gravity; }
    void SetGravity(const Vector3& gravity);
    bool LayersCollide(int layerA, int layerB) const;
    void SetLayersCollide(int layerA, int layerB, bool collide);
    // Gravity and ignored layer pairs from a settings asset.
    void ApplySettings(const PhysicsSettings& settings);

    // ---- Queries ----
    // Applies pending transform and collider changes to the simulation.
    void SyncTransforms();
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 bool hitTriggers, RaycastHit* hit);
    void OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, bool hitTriggers,
                       std::vector<Collider*>& out);

    // ---- Formations ----
    // Makes `formation` a frame its kinematic child bodies ride on (until it is destroyed or removed).
    void AddFormation(Transform* formation);
    void RemoveFormation(const Transform* formation);
    // Bodies riding a formation now, and how many of them are standing still in it (tests, benchmarks).
    size_t ridingBodyCount() const;
    size_t stillBodyCount() const;

    // ---- Introspection (tests, benchmarks) ----
    // Collider pairs that touched in the last step.
    size_t touchingPairCount() const;
    // Colliders and bodies currently in the world.
    size_t colliderCount() const { return m_Colliders.size(); }
    size_t bodyCount() const { return m_Bodies.size(); }

    // ---- Called by the components ----
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    // The trigger flag changed: the collider leaves and re-enters the world.
    void ColliderKindChanged(Collider* collider);
    // Centre or dimensions changed: the shape is rebuilt at the next sync.
    void ColliderShapeChanged(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    // Kinematic flag, mass, damping, gravity use or constraints changed.
    void BodySettingsChanged(Rigidbody* body);

private:
    struct Contact;
    struct Pair;
    struct Filter;
    struct RayCallback;
    struct OverlapCallback;

    static PhysicsWorld* s_Current;

    ColliderProxy* AllocCollider();
    BodyProxy* AllocBody();
    BodyProxy* FindBodyFor(const Collider* collider, const Rigidbody* excluded) const;
    void Attach(ColliderProxy* c, BodyProxy* body);
    void Detach(ColliderProxy* c);
    void TakeOutOfWorld(ColliderProxy* c);
    void TakeOutOfWorld(BodyProxy* b);
    void SyncCollider(ColliderProxy* c);
    void SyncBody(BodyProxy* b, float dt);
    // SyncBody for a world with formations: a body standing still in its formation is left alone.
    void SyncRider(BodyProxy* b, float dt);
    void RebuildBody(BodyProxy* b);
    void AddBodyToWorld(BodyProxy* b);
    void AddColliderToWorld(ColliderProxy* c);
    void WriteBack();
    void CollectContacts();
    void AddContact(ColliderProxy* c0, ColliderProxy* c1, const btManifoldPoint* point);
    void Dispatch();
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    ColliderProxy* ColliderOf(const btCollisionObject* o, int childIndex) const;
    bool QueryAccepts(const ColliderProxy* c, uint32_t layerMask, bool hitTriggers) const;
    int LayerOf(const btCollisionObject* o) const;
    Vector3 VelocityOf(const ColliderProxy* c) const;
    // Pending changes applied and the moving objects' boxes refreshed, for a query.
    void PrepareQuery();
    // Formations: their poses before a sync, their velocities after a step's sync.
    void UpdateFormations();
    void StepFormations(float dt);
    FormationProxy* FormationOf(const Transform* parent) const;
    void DropFormation(size_t index);
    void JoinFormation(BodyProxy* b, FormationProxy* f);
    void LeaveFormation(BodyProxy* b);
    // Brings a body standing still in its formation up to date (pose, box-free).
    void RefreshBody(BodyProxy* b);
    static void RefreshPose(void* world, btCollisionObject* object);

    Engine& m_Engine;
    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<TriggerDispatcher> m_Dispatcher;
    std::unique_ptr<CrowdBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<CrowdDynamicsWorld> m_World;
    std::unique_ptr<Filter> m_Filter;

    Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
    uint32_t m_LayerMasks[32];  // bit j of entry i: layers i and j collide

    // Proxies are pooled: a released proxy keeps its memory (pairs may still point at it) and changes
    // its serial, so stale pairs are recognised.
    std::vector<std::unique_ptr<ColliderProxy>> m_ColliderPool;
    std::vector<ColliderProxy*> m_FreeColliders;
    std::vector<std::unique_ptr<BodyProxy>> m_BodyPool;
    std::vector<BodyProxy*> m_FreeBodies;
    std::vector<ColliderProxy*> m_Colliders;  // in the world
    std::vector<BodyProxy*> m_Bodies;         // in the world
    std::vector<Collider*> m_ScratchColliders;  // AddBody's search (kept: bodies come and go every frame)
    std::vector<std::unique_ptr<FormationProxy>> m_Formations;

    std::vector<Contact> m_Contacts;                  // gathered this step, in the order found
    std::vector<ContactSort::Entry> m_ContactOrder;  // the contacts by pair (an entry's index: in m_Contacts)
    ContactSort m_ContactSort;
    std::vector<Pair> m_Current;      // touching this step, by key
    std::vector<Pair> m_Previous;     // touching last step, by key
    std::vector<Pair> m_Ended;        // stopped touching this step
};

}  // namespace eng
