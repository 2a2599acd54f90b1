#pragma once
// eng::Component: behaviour attached to a scene object and stepped by the engine.
//
// Steps, in the order of a frame (see Engine): FixedUpdate (0..n times), Start (once, before the first
// Update), Update, LateUpdate. Awake runs when the component comes to life in an active object (inside
// Instantiate, AddComponent or the scene load), OnEnable/OnDisable on every activation change, OnDestroy
// when it goes. A component only receives the steps it overrides; within one step components run in
// creation order.
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
    MR_TYPE(Component, Object)

    enum Callback : uint32_t {
        kUpdate = 1u << 0,
        kFixedUpdate = 1u << 1,
        kLateUpdate = 1u << 2,
        kTriggerEnter = 1u << 3,
        kTriggerStay = 1u << 4,
        kTriggerExit = 1u << 5,
        kCollisionEnter = 1u << 6,
        kCollisionStay = 1u << 7,
        kCollisionExit = 1u << 8,
        kTriggerMessages = kTriggerEnter | kTriggerStay | kTriggerExit,
        kCollisionMessages = kCollisionEnter | kCollisionStay | kCollisionExit,
    };

    Component();
    ~Component() override;

    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const { return m_Transform; }

    // Components that can be switched off (behaviours, colliders, renderers). Transforms always stay on.
    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Runs the routine's first part at once; the rest is resumed once per frame after Update. The routine
    // belongs to this component: it stops when the component is destroyed or its object deactivated.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // The Callback bits of the steps and messages this component's type overrides (the others are
    // never called).
    uint32_t callbacks() const { return m_Callbacks; }

    bool started() const { return m_Started; }
    bool awoken() const { return m_Awoken; }

    // ---- Engine steps (override what the component needs) ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // ---- Physics messages (sent to every component of both objects of a pair that overrides them;
    // like the steps, overrides must be public) ----
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Whether this kind of component can be switched off (false for transforms).
    virtual bool CanDisable() const { return true; }

private:
    friend class World;
    friend class GameObject;
    GameObject* m_GameObject = nullptr;
    Transform* m_Transform = nullptr;  // the object's, which never changes (read in every hot loop)
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_EnableCalled = false;  // OnEnable ran without its OnDisable yet
    uint32_t m_Callbacks = 0;
    uint64_t m_Order = 0;                  // creation order
    int32_t m_Slot[4] = {-1, -1, -1, -1};  // index in the world's lists (update, fixed, late, all)
};

// Whether a component type declares a member function of its own (the pointer's class is the type)
// rather than inheriting Component's.
template <class Own, class Inherited>
constexpr bool Overrides(Own, Inherited) {
    return !std::is_same_v<Own, Inherited>;
}

// The mask of engine steps and messages a component type overrides, computed at compile time.
template <class C>
constexpr uint32_t ComponentCallbackMask() {
    using B = Component;
    uint32_t m = 0;
    if (Overrides(&C::Update, &B::Update)) m |= B::kUpdate;
    if (Overrides(&C::FixedUpdate, &B::FixedUpdate)) m |= B::kFixedUpdate;
    if (Overrides(&C::LateUpdate, &B::LateUpdate)) m |= B::kLateUpdate;
    if (Overrides(&C::OnTriggerEnter, &B::OnTriggerEnter)) m |= B::kTriggerEnter;
    if (Overrides(&C::OnTriggerStay, &B::OnTriggerStay)) m |= B::kTriggerStay;
    if (Overrides(&C::OnTriggerExit, &B::OnTriggerExit)) m |= B::kTriggerExit;
    if (Overrides(&C::OnCollisionEnter, &B::OnCollisionEnter)) m |= B::kCollisionEnter;
    if (Overrides(&C::OnCollisionStay, &B::OnCollisionStay)) m |= B::kCollisionStay;
    if (Overrides(&C::OnCollisionExit, &B::OnCollisionExit)) m |= B::kCollisionExit;
    return m;
}

}  // namespace eng

// Scene objects and transforms come with every component.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
