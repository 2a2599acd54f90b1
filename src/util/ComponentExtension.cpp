/*
 * Forwards calls made on a component to the helpers of its scene object, and adds two pieces of
 * logic of its own: copying reflected fields and averaging mesh normals. The forwarders go through
 * ObjectOf, which turns a null component into a null object, so the outcome for null there rests
 * with the helper called. GetLayer and CompLayer read the object directly and therefore test for
 * null themselves. No state is kept between calls.
 */
#include "src/util/ComponentExtension.h"

#include "engine/render/Mesh.h"
#include "engine/serialize/Reflect.h"
#include "src/util/SceneObjectExtensions.h"

#include <bit>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

using eng::Component;
using eng::GameObject;

void ComponentExtension::SetSceneObjectActive(const Component* comp, bool isActive) {
    SceneObjectExtension::SetSceneObjectActive(ObjectOf(comp), isActive);
}

bool ComponentExtension::IsSceneObjectActive(const Component* comp) {
    return SceneObjectExtension::IsActive(ObjectOf(comp));
}

std::vector<GameObject*> ComponentExtension::GetChildrens(const Component* comp, bool includeInactive) {
    return SceneObjectExtension::GetChildren(ObjectOf(comp), includeInactive);
}

std::vector<GameObject*> ComponentExtension::GetChildrenWithoutGrandchildren(const Component* comp) {
    return SceneObjectExtension::GetChildrenWithoutGrandchildren(ObjectOf(comp));
}

void ComponentExtension::RemoveChildren(const Component* comp) {
    SceneObjectExtension::RemoveChildren(ObjectOf(comp));
}

bool ComponentExtension::HasChild(const Component* comp) {
    return SceneObjectExtension::HasChild(ObjectOf(comp));
}

GameObject* ComponentExtension::GetChild(const Component* comp, int index) {
    return SceneObjectExtension::GetChild(ObjectOf(comp), index);
}

eng::Transform* ComponentExtension::Find(const Component* comp, std::string_view name) {
    return SceneObjectExtension::Find(ObjectOf(comp), name);
}

GameObject* ComponentExtension::FindSceneObject(const Component* comp, std::string_view name) {
    return SceneObjectExtension::FindSceneObject(ObjectOf(comp), name);
}

GameObject* ComponentExtension::FindSceneObjectDeep(const Component* comp, std::string_view name,
                                                    bool includeInactive) {
    return FindDeep(comp, name, includeInactive);
}

// Forwards to SceneObjectExtensions (plural), a different class from the one its neighbours use;
// FindSceneObjectDeep comes through here too, so the two cannot drift apart.
GameObject* ComponentExtension::FindDeep(const Component* comp, std::string_view name, bool includeInactive) {
    return SceneObjectExtensions::FindDeep(ObjectOf(comp), name, includeInactive);
}

void ComponentExtension::SetParent(const Component* comp, const Component* parent) {
    SceneObjectExtension::SetParent(ObjectOf(comp), parent);
}

void ComponentExtension::SetParent(const Component* comp, const GameObject* parent) {
    SceneObjectExtension::SetParent(ObjectOf(comp), parent);
}

// A literal nullptr would convert equally well to either pointer overload and be ambiguous; this
// exact match lets callers write it.
void ComponentExtension::SetParent(const Component* comp, std::nullptr_t) {
    SceneObjectExtension::SetParent(ObjectOf(comp), nullptr);
}

bool ComponentExtension::HasParent(const Component* comp) {
    return SceneObjectExtension::HasParent(ObjectOf(comp));
}

GameObject* ComponentExtension::GetParent(const Component* comp) {
    return SceneObjectExtension::GetParent(ObjectOf(comp));
}

GameObject* ComponentExtension::GetRoot(const Component* comp) {
    return SceneObjectExtension::GetRoot(ObjectOf(comp));
}

void ComponentExtension::SetLayer(const Component* comp, std::string_view layerName) {
    SceneObjectExtension::SetLayer(ObjectOf(comp), layerName);
}

// The 0 for a null component is also a valid layer number, so callers cannot tell the two apart.
// CompLayer does: for null it is false even when `layer` is 0.
int ComponentExtension::GetLayer(const Component* comp) {
    return comp ? comp->gameObject()->layer() : 0;
}

bool ComponentExtension::CompLayer(const Component* comp, int layer) {
    return comp && comp->gameObject()->layer() == layer;
}

void ComponentExtension::SetLayerRecursively(const Component* comp, int layer) {
    SceneObjectExtension::SetLayerRecursively(ObjectOf(comp), layer);
}

void ComponentExtension::SetLayerRecursively(const Component* comp, std::string_view layerName) {
    SceneObjectExtension::SetLayerRecursively(ObjectOf(comp), layerName);
}

Component* ComponentExtension::CopyDeclaredFields(Component* comp, const Component* other) {
    // The null tests must come first, because typeid on a dereferenced null pointer throws. The
    // run-time classes have to be identical, so a base paired with its subclass is refused.
    if (!comp || !other || typeid(*comp) != typeid(*other)) return nullptr;
    // This can describe a base class when the run-time class has no reflected type. Its own fields
    // would then be the base's, which are not to be copied; `comp` is still returned in that case.
    const eng::TypeInfo& type = comp->GetType();
    // A class without a reflected type of its own declares no reflected fields.
    if (type.cppType() == std::type_index(typeid(*comp))) {
        // With an empty map no object has a counterpart to be swapped in, so copied references
        // keep pointing at the objects `other` uses.
        const std::unordered_map<const eng::Object*, eng::Object*> none;
        eng::CopyContext ctx(none);
        void* dst = type.FromObject(comp);
        const void* src = type.FromObject(other);
        for (const eng::FieldInfo& field : type.ownFields())
            field.copy(dst, src, ctx);
    }
    return comp;
}

namespace {

// A vertex position as an exact key (0 and -0 are the same position).
struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};
// Collisions cost only time, since operator== decides whether two positions share a group.
struct PositionKeyHash {
    size_t operator()(const PositionKey& k) const {
        return (static_cast<size_t>(k.x) * 73856093u) ^ (static_cast<size_t>(k.y) * 19349663u) ^
               (static_cast<size_t>(k.z) * 83492791u);
    }
};
// -0 compares equal to 0 but has the bits 0x80000000 instead of 0, so without this step the two
// would land in different groups.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f == 0.0f ? 0.0f : f);
}

}  // namespace

void ComponentExtension::MeshNormalAverage(eng::Mesh* mesh) {
    if (!mesh || mesh->vertices.empty()) return;
    // The averaging indexes normals by vertex number, so the two arrays must have equal length
    // before it starts.
    if (mesh->normals.size() != mesh->vertices.size()) mesh->RecalculateNormals();
    std::unordered_map<PositionKey, std::vector<size_t>, PositionKeyHash> groups;
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const eng::Vector3& p = mesh->vertices[i];
        groups[PositionKey{Bits(p.x), Bits(p.y), Bits(p.z)}].push_back(i);
    }
    // Each vertex is in exactly one group, so the unspecified order of the map does not affect the
    // result.
    for (const auto& [key, indices] : groups) {
        eng::Vector3 sum(0.0f);
        for (size_t i : indices)
            sum += mesh->normals[i];
        // Normals (1,0,0) and (0,1,0) at one position both become (0.5,0.5,0), of length about
        // 0.71. A vertex alone at its position keeps its normal.
        eng::Vector3 average = sum / static_cast<float>(indices.size());
        for (size_t i : indices)
            mesh->normals[i] = average;
    }
    mesh->MarkChanged();
}
