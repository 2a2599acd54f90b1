#pragma once
// eng::GameObject: a named scene object with one Transform and any number of components.
#include "engine/core/CachedCast.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Component;
class Transform;
class Scene;
class TypeInfo;

class GameObject final : public Object {
    MR_TYPE(GameObject, Object)

    // A new active object in the active scene (or under `parent`), with a plain Transform.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The same with a transform of the given type (RectTransform on canvases).
    static GameObject* Create(std::string name, Transform* parent, const TypeInfo& transformType);

    Transform* transform() const { return m_Transform; }
    Scene* scene() const;

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    // Activation change: OnEnable/OnDisable for every enabled component of this object and of the
    // descendants whose in-hierarchy state changes; deactivation stops their coroutines.
    void SetActive(bool active);

    int layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    const std::vector<Component*>& components() const { return m_ComponentList; }
    // The engine steps and messages some component of this object handles (Component::Callback bits).
    uint32_t componentCallbacks() const { return m_ComponentCallbacks; }
    // Changes to a value never used before whenever a component is added to or removed from this
    // object (lists derived from the components can be kept while it holds).
    uint64_t componentStamp() const { return m_ComponentStamp; }

    template <class T>
    T* GetComponent() const {
        for (Component* c : m_ComponentList)
            if (T* t = Cast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (Component* c : m_ComponentList)
            if (T* t = Cast<T>(c)) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Searches this object, then its descendants depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Adds a component; its Awake (and OnEnable) run inside this call when the object is active.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);

    // Sends a per-object message to every component (physics messages use this).
    template <class F>
    void ForEachComponent(F&& fn) const {
        for (size_t i = 0; i < m_ComponentList.size(); ++i)
            fn(m_ComponentList[i]);
    }

    ~GameObject() override;

    // Dynamic cast that also finds interfaces a component implements (answers cached per type).
    template <class T>
    static T* Cast(Component* c) {
        return CachedCast<T>(c);
    }

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    GameObject();
    using Match = bool (*)(Component*);
    // Depth-first through the descendants (down) or up the ancestors; this object first.
    Component* FindInTree(bool down, bool includeInactive, Match match) const;
    void CollectInChildren(bool includeInactive, Match match, std::vector<Component*>& out) const;
    Component* AttachComponent(std::unique_ptr<Component> c, uint32_t callbacks);

    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;  // owned, in creation order
    std::vector<Component*> m_ComponentList;               // same order, for iteration
    uint32_t m_ComponentCallbacks = 0;                     // union of the components' callbacks
    uint64_t m_ComponentStamp = 0;                         // see componentStamp()
    Scene* m_Scene = nullptr;  // the scene of a root object; children follow their root
    size_t m_WorldIndex = 0;   // place in the world's object list
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;  // false while not in a scene (templates)
    int m_Layer = 0;
    std::string m_Tag = "Untagged";
};

}  // namespace eng

namespace eng {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return Cast<T>(FindInTree(true, includeInactive, [](Component* c) { return Cast<T>(c) != nullptr; }));
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    // The search runs no game code, so one scratch list serves every call (no allocation once grown).
    static std::vector<Component*> found;
    found.clear();
    CollectInChildren(
        includeInactive, [](Component* c) { return Cast<T>(c) != nullptr; }, found);
    for (Component* c : found)
        out.push_back(Cast<T>(c));
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    return Cast<T>(FindInTree(false, includeInactive, [](Component* c) { return Cast<T>(c) != nullptr; }));
}

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    return static_cast<T*>(AttachComponent(std::make_unique<T>(), ComponentCallbackMask<T>()));
}

template <class T>
T* Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_GameObject->GetComponentInParent<T>(includeInactive);
}

}  // namespace eng
