/*
 * Null-tolerant helpers over the engine's object tree, which is reached through each object's
 * Transform. Searches that go deeper than direct children collect the transforms with
 * GetComponentsInChildren, whose result includes the starting object, and then filter them. The
 * SetParent overloads all end in the one taking a GameObject. The layer setters that take a name
 * resolve it through LayerByName first, so a bad name changes no object.
 */
#include "src/util/SceneObjectExtension.h"

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"

using eng::GameObject;
using eng::Transform;

void SceneObjectExtension::SetSceneObjectActive(GameObject* go, bool isActive) {
    if (go) go->SetActive(isActive);
}

bool SceneObjectExtension::IsActive(const GameObject* go) {
    return go && go->activeSelf();
}

eng::Component* SceneObjectExtension::SafeGetComponent(GameObject* go, const eng::TypeInfo& type) {
    if (!go) return nullptr;
    // IsA also accepts derived types, so an existing subclass instance is returned instead of
    // adding a second component.
    for (eng::Component* c : go->components())
        if (c->GetType().IsA(type)) return c;
    return go->AddComponent(type);
}

bool SceneObjectExtension::HasComponent(const GameObject* go, const eng::TypeInfo& type) {
    if (!go) return false;
    for (const eng::Component* c : go->components())
        if (c->GetType().IsA(type)) return true;
    return false;
}

bool SceneObjectExtension::HasComponent(const GameObject* go, std::string_view typeName) {
    // An unregistered name yields a null type, which must be checked before it is dereferenced for
    // the other overload.
    const eng::TypeInfo* type = eng::TypeInfo::Find(typeName);
    return type && HasComponent(go, *type);
}

std::vector<GameObject*> SceneObjectExtension::GetChildren(const GameObject* go, bool includeInactive) {
    std::vector<GameObject*> out;
    if (!go) return out;
    std::vector<Transform*> all;
    go->GetComponentsInChildren(all, includeInactive);
    out.reserve(all.size());
    // The collected list contains the object's own transform, which is left out here.
    for (Transform* t : all)
        if (t != go->transform()) out.push_back(t->gameObject());
    return out;
}

std::vector<GameObject*> SceneObjectExtension::GetChildrenWithoutGrandchildren(const GameObject* go) {
    std::vector<GameObject*> out;
    if (!go) return out;
    out.reserve(go->transform()->children().size());
    for (Transform* child : go->transform()->children())
        out.push_back(child->gameObject());
    return out;
}

void SceneObjectExtension::RemoveChildren(GameObject* go) {
    // GetChildren returns a separate vector, so detaching objects inside the loop does not disturb
    // the iteration. Deeper descendants are in it too, and each is detached and destroyed on its
    // own.
    for (GameObject* child : GetChildren(go, false)) {
        // Destruction waits until the end of the frame, so detaching first is what makes the child
        // disappear from the parent's child list at once.
        child->transform()->SetParent(nullptr, true);
        eng::Object::Destroy(child);
    }
}

bool SceneObjectExtension::HasChild(const GameObject* go) {
    return go && go->transform()->childCount() > 0;
}

GameObject* SceneObjectExtension::GetChild(const GameObject* go, int index) {
    // The index is checked here, so valid values run from 0 to childCount() - 1; with three
    // children, 3 and -1 both give null.
    if (!go || index < 0 || index >= go->transform()->childCount()) return nullptr;
    return go->transform()->GetChild(index)->gameObject();
}

Transform* SceneObjectExtension::Find(const GameObject* go, std::string_view name) {
    return go ? go->transform()->Find(name) : nullptr;
}

GameObject* SceneObjectExtension::FindSceneObject(const GameObject* go, std::string_view name) {
    Transform* t = Find(go, name);
    return t ? t->gameObject() : nullptr;
}

GameObject* SceneObjectExtension::FindSceneObjectDeep(const GameObject* go, std::string_view name,
                                                      bool includeInactive) {
    if (!go) return nullptr;
    std::vector<Transform*> all;
    go->GetComponentsInChildren(all, includeInactive);
    // The starting object is tested as well, so a search for its own name can return the object
    // itself.
    for (Transform* t : all)
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

// A null component is passed on as a null parent, which makes the object a root.
void SceneObjectExtension::SetParent(GameObject* go, const eng::Component* parent) {
    SetParent(go, parent ? parent->gameObject() : nullptr);
}

void SceneObjectExtension::SetParent(GameObject* go, const GameObject* parent) {
    if (go) go->transform()->SetParent(parent ? parent->transform() : nullptr, true);
}

// A literal nullptr would fit both pointer overloads equally well, so this overload settles the
// call. The cast is needed to select the GameObject version; a plain nullptr here would call this
// same function again without end.
void SceneObjectExtension::SetParent(GameObject* go, std::nullptr_t) {
    SetParent(go, static_cast<const GameObject*>(nullptr));
}

bool SceneObjectExtension::HasParent(const GameObject* go) {
    return go && go->transform()->parent() != nullptr;
}

GameObject* SceneObjectExtension::GetParent(const GameObject* go) {
    if (!go) return nullptr;
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* SceneObjectExtension::GetRoot(const GameObject* go) {
    return go ? go->transform()->root()->gameObject() : nullptr;
}

namespace {

// Returns a negative value after logging when the name is unknown; callers must test for that
// before using the result. The caller's name only goes into the message.
int LayerByName(std::string_view layerName, const char* caller) {
    int layer = eng::LayerMask::NameToLayer(layerName);
    if (layer < 0) eng::Log::Error("{}: no layer is named '{}'", caller, layerName);
    return layer;
}

// Sets the object before its children and checks neither pointer nor layer, so callers must
// validate both first.
void SetLayerTree(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform()->children())
        SetLayerTree(child->gameObject(), layer);
}

}  // namespace

void SceneObjectExtension::SetLayer(GameObject* go, std::string_view layerName) {
    if (!go) return;
    int layer = LayerByName(layerName, "SetLayer");
    if (layer >= 0) go->SetLayer(layer);
}

void SceneObjectExtension::SetLayerRecursively(GameObject* go, int layer) {
    if (!go) return;
    // The range is checked once, before the walk, so a bad layer leaves the whole tree untouched.
    if (layer < 0 || layer >= eng::LayerMask::LAYER_COUNT) {
        eng::Log::Error("SetLayerRecursively: layer {} is outside 0..31", layer);
        return;
    }
    SetLayerTree(go, layer);
}

void SceneObjectExtension::SetLayerRecursively(GameObject* go, std::string_view layerName) {
    if (!go) return;
    int layer = LayerByName(layerName, "SetLayerRecursively");
    if (layer >= 0) SetLayerTree(go, layer);
}

std::string SceneObjectExtension::FullName(const GameObject* go) {
    if (!go) return {};
    std::vector<const Transform*> chain;
    // Climbing yields the names from the object up to the root, so the chain is read in reverse
    // below. An Icon under Panel under Root gives "Root/Panel/Icon".
    for (const Transform* t = go->transform(); t; t = t->parent())
        chain.push_back(t);
    std::string name;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) name += '/';
        name += (*it)->gameObject()->name();
    }
    return name;
}

void SceneObjectExtension::TrimCloneSuffix(GameObject* go) {
    if (!go) return;
    const std::string& name = go->name();
    // Only one suffix is cut per call: "Enemy(Clone)" becomes "Enemy", while "Enemy(Clone)(Clone)"
    // becomes "Enemy(Clone)".
    if (name.size() >= CLONE_SUFFIX.size() && std::string_view(name).ends_with(CLONE_SUFFIX))
        go->SetName(name.substr(0, name.size() - CLONE_SUFFIX.size()));
}
