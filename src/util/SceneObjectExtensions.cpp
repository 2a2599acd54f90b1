/*
 * Searches an object's subtree by name, the starting object included, over the transforms
 * GetComponentsInChildren collects. FindDeep treats the name as a path, whereas FindDeepList
 * compares it whole, so a '/' has no special meaning there. GetChildrens simply forwards to
 * SceneObjectExtension.
 */
#include "src/util/SceneObjectExtensions.h"

#include "engine/core/Transform.h"
#include "src/util/SceneObjectExtension.h"

using eng::GameObject;
using eng::Transform;

void SceneObjectExtensions::SetActiveIfNot(GameObject* go, bool flag) {
    if (go && go->activeSelf() != flag) go->SetActive(flag);
}

GameObject* SceneObjectExtensions::FindDeep(const GameObject* go, std::string_view name,
                                            bool includeInactive) {
    if (!go) return nullptr;
    size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    // Without the check, npos + 1 would wrap to 0 and rest would be the whole name.
    // "Panel/Icon/Image" splits into first "Panel" and rest "Icon/Image".
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : name.substr(slash + 1);
    std::vector<Transform*> all;
    go->GetComponentsInChildren(all, includeInactive);
    for (Transform* candidate : all) {
        if (candidate->gameObject()->name() != first) continue;
        if (slash == std::string_view::npos) return candidate->gameObject();
        // Follow the remaining parts one by one.
        Transform* cur = candidate;
        std::string_view path = rest;
        while (cur) {
            size_t next = path.find('/');
            // Each pass steps down one level: "Icon" first, then "Image", where next is npos and
            // the loop breaks. A missing part makes cur null, which ends the loop and moves on to
            // the next candidate.
            cur = cur->Find(path.substr(0, next));
            if (next == std::string_view::npos) break;
            path = path.substr(next + 1);
        }
        if (cur) return cur->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> SceneObjectExtensions::FindDeepList(const GameObject* go, std::string_view name,
                                                             bool includeInactive) {
    std::vector<GameObject*> out;
    if (!go) return out;
    std::vector<Transform*> all;
    go->GetComponentsInChildren(all, includeInactive);
    for (Transform* t : all)
        if (t->gameObject()->name() == name) out.push_back(t->gameObject());
    return out;
}

std::vector<GameObject*> SceneObjectExtensions::GetChildrens(const GameObject* go, bool includeInactive) {
    return SceneObjectExtension::GetChildren(go, includeInactive);
}
