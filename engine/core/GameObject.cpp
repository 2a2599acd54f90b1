/*
 * Implements the parts of a scene object that need the world or the object tree. Creation,
 * activation and attaching components are handed to World, while the searches behind the component
 * lookup templates walk the transform hierarchy here. Those templates pass a plain function as the
 * type test, so the walking code need not be a template itself.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(GameObject)

GameObject::GameObject() = default;
// The explicit loop matters because a vector does not promise the order in which it destroys its
// elements.
GameObject::~GameObject() {
    // Components go in reverse order of creation; the transform last.
    while (!m_Components.empty())
        m_Components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Get().CreateGameObject(std::move(name), parent, nullptr);
}
GameObject* GameObject::Create(std::string name, Transform* parent, const TypeInfo& transformType) {
    return World::Get().CreateGameObject(std::move(name), parent, &transformType);
}

// Only the root's m_Scene counts, so this climbs the parents on each call. Null means a template
// outside every scene.
Scene* GameObject::scene() const {
    return m_Transform->root()->gameObject()->m_Scene;
}

void GameObject::SetActive(bool active) {
    World::Get().SetActive(this, active);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c, uint32_t callbacks) {
    return World::Get().AttachComponent(this, std::move(c), callbacks);
}

Component* GameObject::FindInTree(bool down, bool includeInactive, Match match) const {
    // Objects outside every scene (templates) are searched as they are.
    auto visible = [&](const GameObject* g) {
        // The climb to the scene comes last, so it is paid only for inactive objects.
        return includeInactive || g->m_ActiveInHierarchy || !g->scene();
    };
    if (down) {
        // An inactive object hides its whole branch, since nothing below it can be active in the
        // hierarchy.
        if (!visible(this)) return nullptr;
        for (Component* c : m_ComponentList)
            if (match(c)) return c;
        for (Transform* child : m_Transform->children())
            if (Component* c = child->gameObject()->FindInTree(true, includeInactive, match)) return c;
        return nullptr;
    }
    for (const Transform* t = m_Transform; t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        // Going up, an inactive object is skipped rather than ending the search: with A active, B
        // switched off and C below B, a search from C still finds A's component.
        if (!visible(g)) continue;
        for (Component* c : g->m_ComponentList)
            if (match(c)) return c;
    }
    return nullptr;
}

// Appends in depth-first order, parents before children, and leaves what out already holds.
void GameObject::CollectInChildren(bool includeInactive, Match match, std::vector<Component*>& out) const {
    if (!includeInactive && !m_ActiveInHierarchy && scene()) return;
    for (Component* c : m_ComponentList)
        if (match(c)) out.push_back(c);
    for (Transform* child : m_Transform->children())
        child->gameObject()->CollectInChildren(includeInactive, match, out);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // Transforms are refused because an object has exactly one, made with it. The checks also make
    // the downcast below valid.
    if (!type.IsA(Component::StaticType()) || !type.CanCreate() || type.IsA(Transform::StaticType())) {
        Log::Error("AddComponent: '{}' is not a component type that can be added", type.name());
        return nullptr;
    }
    std::unique_ptr<Component> c(static_cast<Component*>(type.Create()));
    return AttachComponent(std::move(c), type.callbacks());
}

}  // namespace eng
