#pragma once
// ComponentExtension: the scene-object conveniences of SceneObjectExtension reached from any component
// of the object (its active flag, components, children, look-ups by name, hierarchy, layers), plus
// copying the reflected fields of one component onto another and smoothing mesh normals. Look-ups that
// find nothing return null; names are compared exactly; descendants include every level below;
// "include inactive" flags default to false. Every helper does nothing (or returns null, false or
// empty) for a null component.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/util/SceneObjectExtension.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace eng {
class Mesh;
}

class ComponentExtension {
public:
    // ---- Active flag ----
    // Sets the own active flag of the component's object.
    static void SetSceneObjectActive(const eng::Component* comp, bool isActive);
    // The own active flag of the component's object.
    static bool IsSceneObjectActive(const eng::Component* comp);

    // ---- Components ----
    // Adds a new T to the component's object.
    template <class T>
    static T* AddComponent(const eng::Component* comp) {
        return SceneObjectExtension::AddComponent<T>(ObjectOf(comp));
    }
    // The object's T, adding one when it has none.
    template <class T>
    static T* SafeGetComponent(const eng::Component* comp) {
        return SceneObjectExtension::SafeGetComponent<T>(ObjectOf(comp));
    }
    // Whether the object has a T.
    template <class T>
    static bool HasComponent(const eng::Component* comp) {
        return SceneObjectExtension::HasComponent<T>(ObjectOf(comp));
    }
    // Schedules the first T on the object for destruction at frame end.
    template <class T>
    static void RemoveComponent(const eng::Component* comp) {
        SceneObjectExtension::RemoveComponent<T>(ObjectOf(comp));
    }
    // Destroys the object's first T at once.
    template <class T>
    static void RemoveComponentImmediate(const eng::Component* comp) {
        SceneObjectExtension::RemoveComponentImmediate<T>(ObjectOf(comp));
    }
    // Destroys every T of the object at the end of the frame.
    template <class T>
    static void RemoveComponents(const eng::Component* comp) {
        SceneObjectExtension::RemoveComponents<T>(ObjectOf(comp));
    }

    // ---- Children and descendants ----
    // The objects of every descendant (depth first), not the object itself.
    static std::vector<eng::GameObject*> GetChildrens(const eng::Component* comp,
                                                      bool includeInactive = false);
    // The objects of the direct children, in child order.
    static std::vector<eng::GameObject*> GetChildrenWithoutGrandchildren(const eng::Component* comp);
    // The T components of the descendants, without those on the object itself.
    template <class T>
    static std::vector<T*> GetComponentsInChildrenWithoutSelf(const eng::Component* comp,
                                                              bool includeInactive = false) {
        return SceneObjectExtension::GetComponentsInChildrenWithoutSelf<T>(ObjectOf(comp), includeInactive);
    }
    // Detaches every active descendant to the scene root and destroys it at the end of the frame.
    // Inactive descendants stay in place with everything below them.
    static void RemoveChildren(const eng::Component* comp);
    // Whether the object has at least one child.
    static bool HasChild(const eng::Component* comp);
    // The object of child `index`; null for an index out of range.
    static eng::GameObject* GetChild(const eng::Component* comp, int index);

    // ---- Look-ups by name ----
    // The descendant at the "/"-separated path of child names (inactive ones included), or null.
    static eng::Transform* Find(const eng::Component* comp, std::string_view name);
    // The object of Find, or null.
    static eng::GameObject* FindSceneObject(const eng::Component* comp, std::string_view name);
    // The T of the object Find reaches, or null.
    template <class T>
    static T* FindComponent(const eng::Component* comp, std::string_view name) {
        return SceneObjectExtension::FindComponent<T>(ObjectOf(comp), name);
    }
    // The same as FindDeep.
    static eng::GameObject* FindSceneObjectDeep(const eng::Component* comp, std::string_view name,
                                                bool includeInactive = false);
    // Path search over the object and its descendants (see SceneObjectExtensions::FindDeep).
    static eng::GameObject* FindDeep(const eng::Component* comp, std::string_view name,
                                     bool includeInactive = false);

    // ---- Hierarchy ----
    // Re-parents the component's object under the parent's object, keeping its world placement.
    static void SetParent(const eng::Component* comp, const eng::Component* parent);
    static void SetParent(const eng::Component* comp, const eng::GameObject* parent);
    // Makes the object a root of its scene, keeping its world placement.
    static void SetParent(const eng::Component* comp, std::nullptr_t);
    static bool HasParent(const eng::Component* comp);
    // The parent's object, or null for a root.
    static eng::GameObject* GetParent(const eng::Component* comp);
    // The top-most ancestor's object (the object itself for a root).
    static eng::GameObject* GetRoot(const eng::Component* comp);

    // ---- Layers ----
    // Puts the object on the layer of that name; an unknown name logs an error and changes nothing.
    static void SetLayer(const eng::Component* comp, std::string_view layerName);
    // The object's layer (0 for a null component).
    static int GetLayer(const eng::Component* comp);
    // Whether the object is on `layer`.
    static bool CompLayer(const eng::Component* comp, int layer);
    // Puts the object and, depth first, every descendant on the layer (0..31; another logs an error).
    static void SetLayerRecursively(const eng::Component* comp, int layer);
    // The same by layer name; an unknown name logs an error and changes nothing.
    static void SetLayerRecursively(const eng::Component* comp, std::string_view layerName);

    // ---- Copies ----
    // Copies onto `comp` the reflected fields declared by its own run-time type (not those of its
    // bases) from `other`, and returns `comp` as a T. Null, copying nothing, when either is null, when
    // the two differ in run-time type, or when `comp` is not a T. References and assets are shared, not
    // duplicated.
    template <class T = eng::Component>
    static T* GetCopyOf(eng::Component* comp, const eng::Component* other) {
        return dynamic_cast<T*>(CopyDeclaredFields(comp, other));
    }
    // Adds a new T to `go` and copies `toAdd`'s declared fields onto it (GetCopyOf); the result is null
    // (the new T stays) when `toAdd` is not exactly a T.
    template <class T>
    static T* AddComponent(eng::GameObject* go, const T* toAdd) {
        if (!go) return nullptr;
        return GetCopyOf<T>(go->AddComponent<T>(), toAdd);
    }

    // ---- Meshes ----
    // Gives every vertex the average of the normals of all vertices at exactly its position (the sum
    // divided by their number, not re-normalised), so that split vertices shade smoothly. A mesh without
    // one normal per vertex gets computed normals first.
    static void MeshNormalAverage(eng::Mesh* mesh);

private:
    static eng::GameObject* ObjectOf(const eng::Component* comp) {
        return comp ? comp->gameObject() : nullptr;
    }
    static eng::Component* CopyDeclaredFields(eng::Component* comp, const eng::Component* other);
};
