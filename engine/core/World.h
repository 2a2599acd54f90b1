#pragma once
// eng::World: owns every scene object of one engine instance and runs their lifecycle: creation,
// activation, the per-step component lists, coroutines, deferred destruction, instantiation of
// templates and the loaded scenes. Reached through World::Get(): the world that exists (the engine
// makes one and keeps it for its whole life).
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;
class GameObject;
class Scene;
class Transform;
class TypeInfo;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The existing world; throws std::logic_error when there is none.
    static World& Get();
    // The existing world, or null.
    static World* Current() { return s_Current; }

    // ---- Creation ----
    // A new object; in `scene` (null: the active scene) at the root, or under `parent`. Templates are
    // built with `inLimbo`: they belong to no scene and never run.
    GameObject* CreateGameObject(std::string name, Transform* parent, const TypeInfo* transformType,
                                 Scene* scene = nullptr, bool inLimbo = false);
    Component* AttachComponent(GameObject* go, std::unique_ptr<Component> c, uint32_t callbacks);

    // Copies an object tree (a template or a live object) with references inside the copy pointing into
    // the copy; Awake/OnEnable of the copy run before this returns when the copy is active. With no parent
    // the copy is a root of the active scene; the copy keeps the original's local pose.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    // The same, placed at a world pose.
    GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // A copy of an object tree with its fields copied and references remapped, in no scene and not yet
    // alive (scene loading and Instantiate build on it).
    GameObject* CloneDetached(const GameObject* original);
    // Makes a detached root a root of `scene` (null: the active scene); the caller activates it.
    void PlaceRoot(GameObject* root, Scene* scene);

    // Runs Awake and OnEnable for the components of an object tree that has come to life (a scene load
    // or instantiation), in tree order.
    void Activate(GameObject* root);

    // ---- Activation ----
    void SetActive(GameObject* go, bool active);
    void SetEnabled(Component* c, bool enabled);
    void Reparent(Transform* t, Transform* newParent);

    // ---- Destruction ----
    // Deferred to the end of the frame; repeating it is harmless.
    void Destroy(Object* obj);
    // At once (tests, scene unload, engine teardown). Not from inside a step of the object's own
    // components (checked: such a call is turned into Destroy, since the running step still uses it).
    void DestroyImmediate(Object* obj);
    // Runs the deferred destructions (end of frame).
    void FlushDestroys();

    // ---- Steps ----
    void RunFixedUpdate();
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunCoroutines();

    // ---- Coroutines ----
    CoroutineHandle StartCoroutine(Component* owner, Coroutine routine);
    void StopCoroutine(Component* owner, CoroutineHandle handle);
    void StopAllCoroutines(Component* owner);
    size_t coroutineCount() const { return m_Routines.size(); }

    // ---- Scenes ----
    Scene* activeScene() const { return m_ActiveScene.get(); }
    Scene* persistentScene() const { return m_PersistentScene.get(); }
    // Replaces the active scene by a new empty one of that name (the old one's objects are destroyed).
    Scene* ResetActiveScene(const std::string& name);
    void DontDestroyOnLoad(GameObject* go);

    // ---- Queries ----
    // The first active, enabled component of type T (interfaces included) in the loaded scenes.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every component in creation order; entries may be null (removed since the last compaction).
    const std::vector<Component*>& allComponents() const { return m_Lists[kAllList]; }
    size_t objectCount() const { return m_Objects.size(); }

    int64_t frameCount() const { return m_FrameCount; }
    void SetFrameCount(int64_t f) { m_FrameCount = f; }
    double time() const { return m_Time; }
    void SetTime(double t) { m_Time = t; }

private:
    enum List { kUpdateList, kFixedList, kLateList, kAllList, kListCount };
    struct Routine {
        uint64_t id;
        Ref<Component> owner;
        Coroutine::Handle root;
        std::unique_ptr<CoroutineState> state;
        bool stopped = false;
    };

    // Whether obj is the component whose step (Start, Update, routine...) is running, or its object
    // or one of that object's parents.
    bool InsideStepOf(const Object* obj) const;
    void DestroyTree(GameObject* go);
    void DestroyComponentNow(Component* c, bool objectGoing);
    void DeleteObject(GameObject* go);
    void ApplyActivation(GameObject* go, bool parentActive);
    void UpdateActiveInHierarchy(GameObject* go, bool parentActive, std::vector<Component*>& enabled,
                                 std::vector<Component*>& disabled);
    void CallEnable(Component* c);
    void CallDisable(Component* c);
    void CallAwake(Component* c);
    void RemoveFromLists(Component* c);
    // Sets or clears the component's bits in the step lists it is in.
    void SetLive(Component* c, bool live);
    void CompactList(List which);
    bool ResumeRoutine(Routine& r);
    void KillRoutines(Component* owner);
    template <class F>
    void RunList(List which, F&& call);
    // Runs one step of a component with it marked as the stepping one (restored afterwards).
    template <class F>
    void StepOf(Component* c, F&& step);
    GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays,
                                const Vector3* position, const Quaternion* rotation);
    GameObject* CloneTree(const GameObject* src, Transform* parent, Scene* scene,
                          std::unordered_map<const Object*, Object*>& map,
                          std::vector<std::pair<const Component*, Component*>>& comps);

    std::vector<GameObject*> m_Objects;           // every live object (scenes and templates)
    std::vector<Component*> m_Lists[kListCount];  // in creation order; null where one was removed
    // For each step list, one bit per entry: set exactly while the entry is there, enabled and started
    // (the entries a step runs), so a step skips the crowd of switched-off components word by word.
    std::vector<uint64_t> m_Live[kAllList];
    size_t m_Holes[kListCount] = {};
    int m_Iterating = 0;
    // The component whose step is running, if any. Its handle is held for the step, so a step that ends
    // the component leaves this reading as empty.
    struct Stepping {
        ObjectHandle* handle = nullptr;
        Component* component = nullptr;
        Component* get() const { return handle && handle->object ? component : nullptr; }
    };
    Stepping m_Stepping;
    std::vector<Ref<Component>> m_StartQueue;
    std::vector<Ref<Object>> m_PendingDestroy;
    std::vector<Routine> m_Routines;
    uint64_t m_NextRoutineId = 0;
    uint64_t m_NextOrder = 0;
    std::unique_ptr<Scene> m_ActiveScene;
    std::unique_ptr<Scene> m_PersistentScene;
    std::vector<std::unique_ptr<Scene>> m_OldScenes;  // kept until their objects are gone
    int64_t m_FrameCount = 0;
    double m_Time = 0;
    bool m_TearingDown = false;
    static World* s_Current;
    using Scratch = std::pair<std::vector<Component*>, std::vector<Component*>>;  // woke, slept
    std::vector<std::unique_ptr<Scratch>> m_Scratch;  // one per activation nesting depth
    size_t m_ScratchDepth = 0;
};

}  // namespace eng

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

// The first active component of type T in the loaded scenes, or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Get().FindObjectsOfType<T>(includeInactive);
}
// A copy of an object tree (see World::Instantiate).
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                               bool worldPositionStays = false) {
    return World::Get().Instantiate(original, parent, worldPositionStays);
}
inline GameObject* Instantiate(const GameObject* original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
    return World::Get().Instantiate(original, position, rotation, parent);
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : m_Lists[kAllList]) {
        if (!c || c->IsDestroyRequested()) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (T* t = dynamic_cast<T*>(c))
            if (c->gameObject()->scene()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : m_Lists[kAllList]) {
        if (!c || c->IsDestroyRequested()) continue;
        if (!includeInactive && !c->isActiveAndEnabled()) continue;
        if (T* t = dynamic_cast<T*>(c))
            if (c->gameObject()->scene()) out.push_back(t);
    }
    return out;
}

}  // namespace eng
