#pragma once
// SceneObjectExtension: conveniences over scene objects: active flag, components by type, children and
// descendants, look-ups by name, re-parenting, layers by name, full path names. Look-ups that find
// nothing return null; names are compared exactly (case-sensitive); descendants include every level
// below; "include inactive" flags default to false. Every helper does nothing (or returns null, false
// or empty) for a null object.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class SceneObjectExtension {
public:
    // The ending the engine gives the names of created instances.
    static constexpr std::string_view CLONE_SUFFIX = "(Clone)";

    // ---- Active flag ----
    // Sets the object's own active flag.
    static void SetSceneObjectActive(eng::GameObject* go, bool isActive);
    // The object's own active flag.
    static bool IsActive(const eng::GameObject* go);

    // ---- Components ----
    // Adds a new T to the object.
    template <class T>
    static T* AddComponent(eng::GameObject* go) {
        return go ? go->AddComponent<T>() : nullptr;
    }
    // The object's T, adding one when it has none.
    template <class T>
    static T* SafeGetComponent(eng::GameObject* go) {
        if (!go) return nullptr;
        if (T* t = go->GetComponent<T>()) return t;
        return go->AddComponent<T>();
    }
    // The object's first component of the run-time type (or derived), adding one when it has none
    // (null, with the engine's error, when the type cannot be added).
    static eng::Component* SafeGetComponent(eng::GameObject* go, const eng::TypeInfo& type);
    // Whether the object has a T.
    template <class T>
    static bool HasComponent(const eng::GameObject* go) {
        return go && go->GetComponent<T>() != nullptr;
    }
    // Whether the object has a component of the run-time type (or derived).
    static bool HasComponent(const eng::GameObject* go, const eng::TypeInfo& type);
    // Whether the object has a component of the reflected type of that name (or derived); false for an
    // unknown name.
    static bool HasComponent(const eng::GameObject* go, std::string_view typeName);
    // Schedules the first T on the object for destruction at frame end.
    template <class T>
    static void RemoveComponent(eng::GameObject* go) {
        if (go) eng::Object::Destroy(AsObject(go->GetComponent<T>()));
    }
    // Destroys the object's first T at once.
    template <class T>
    static void RemoveComponentImmediate(eng::GameObject* go) {
        if (go) eng::Object::DestroyImmediate(AsObject(go->GetComponent<T>()));
    }
    // Destroys every T of the object at the end of the frame.
    template <class T>
    static void RemoveComponents(eng::GameObject* go) {
        if (!go) return;
        for (T* t : go->GetComponents<T>())
            eng::Object::Destroy(AsObject(t));
    }

    // ---- Children and descendants ----
    // The objects of every descendant (depth first), not the object itself.
    static std::vector<eng::GameObject*> GetChildren(const eng::GameObject* go, bool includeInactive = false);
    // The objects of the direct children, in child order.
    static std::vector<eng::GameObject*> GetChildrenWithoutGrandchildren(const eng::GameObject* go);
    // The T components of the descendants, without those on the object itself.
    template <class T>
    static std::vector<T*> GetComponentsInChildrenWithoutSelf(const eng::GameObject* go,
                                                              bool includeInactive = false) {
        std::vector<T*> out;
        if (!go) return out;
        for (eng::Transform* child : go->transform()->children())
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // Detaches every active descendant to the scene root and destroys it at the end of the frame.
    // Inactive descendants stay in place with everything below them.
    static void RemoveChildren(eng::GameObject* go);
    // Whether the object has at least one child.
    static bool HasChild(const eng::GameObject* go);
    // The object of child `index`; null for an index out of range.
    static eng::GameObject* GetChild(const eng::GameObject* go, int index);

    // ---- Look-ups by name ----
    // The descendant at the "/"-separated path of child names (inactive ones included), or null.
    static eng::Transform* Find(const eng::GameObject* go, std::string_view name);
    // The object of Find, or null.
    static eng::GameObject* FindSceneObject(const eng::GameObject* go, std::string_view name);
    // The T of the object Find reaches, or null.
    template <class T>
    static T* FindComponent(const eng::GameObject* go, std::string_view name) {
        eng::Transform* t = Find(go, name);
        return t ? t->GetComponent<T>() : nullptr;
    }
    // The first of the object and its descendants (depth first) whose name equals `name` (no path
    // splitting), or null.
    static eng::GameObject* FindSceneObjectDeep(const eng::GameObject* go, std::string_view name,
                                                bool includeInactive = false);

    // ---- Hierarchy ----
    // Re-parents the object under the parent's object, keeping its world placement.
    static void SetParent(eng::GameObject* go, const eng::Component* parent);
    static void SetParent(eng::GameObject* go, const eng::GameObject* parent);
    // Makes the object a root of its scene, keeping its world placement.
    static void SetParent(eng::GameObject* go, std::nullptr_t);
    static bool HasParent(const eng::GameObject* go);
    // The parent's object, or null for a root.
    static eng::GameObject* GetParent(const eng::GameObject* go);
    // The top-most ancestor's object (the object itself for a root).
    static eng::GameObject* GetRoot(const eng::GameObject* go);

    // ---- Layers ----
    // Puts the object on the layer of that name; an unknown name logs an error and changes nothing.
    static void SetLayer(eng::GameObject* go, std::string_view layerName);
    // Puts the object and, depth first, every descendant on the layer (0..31; another logs an error).
    static void SetLayerRecursively(eng::GameObject* go, int layer);
    // The same by layer name; an unknown name logs an error and changes nothing.
    static void SetLayerRecursively(eng::GameObject* go, std::string_view layerName);

    // ---- Names ----
    // Path of the object in the hierarchy, root first, separated by "/".
    static std::string FullName(const eng::GameObject* go);
    // Removes CLONE_SUFFIX from the end of the object's name (once); other names stay.
    static void TrimCloneSuffix(eng::GameObject* go);

private:
    template <class T>
    static eng::Object* AsObject(T* t) {
        if constexpr (std::is_base_of_v<eng::Object, T>)
            return t;
        else
            return dynamic_cast<eng::Object*>(t);  // an interface of a component
    }
};
