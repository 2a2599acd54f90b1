/*
 * Finds the template object for a stage object kind. NameOf maps a kind to its name, BuildNames
 * collects those names into NAMES, and GetIndex turns a kind into its position there. TryGetPrefab
 * uses that position as the slot in the reflected prefab list, so the list must follow the order
 * of NAMES.
 */
#include "src/stage/StageObjectPrefabList.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "src/stage/StageObjectBase.h"

MR_DEFINE_TYPE(StageObjectPrefabList, m_StageObjectPrefabList)

namespace {

using Value = StageObjectPrefabList::StageObjectType::Value;

constexpr int kFirstValue = static_cast<int>(Value::AttributePanel);
constexpr int kLastValue = static_cast<int>(Value::Boss);

// The member names in ascending value order, taken from NameOf so that the two never disagree.
std::array<std::string, 7> BuildNames() {
    std::array<std::string, 7> names;
    size_t i = 0;
    // The index advances only for values that have a name, so gaps in the enum leave no holes, and
    // the size test keeps writes inside the array.
    for (int v = kFirstValue; v <= kLastValue && i < names.size(); ++v)
        if (auto name = StageObjectPrefabList::StageObjectType::NameOf(static_cast<Value>(v)))
            names[i++] = std::string(*name);
    return names;
}

}  // namespace

const std::array<std::string, 7> StageObjectPrefabList::StageObjectType::NAMES = BuildNames();

std::optional<std::string_view> StageObjectPrefabList::StageObjectType::NameOf(Value type) {
    // Without a default case, compilers can warn when an enumerator is added but not named here.
    switch (type) {
        case Value::AttributePanel: return "AttributePanel";
        case Value::ExperiencePointPanel: return "ExperiencePointPanel";
        case Value::RiseAndFallPanel: return "RiseAndFallPanel";
        case Value::MonsterGate: return "MonsterGate";
        case Value::SprayGate: return "SprayGate";
        case Value::Enemy: return "Enemy";
        case Value::Boss: return "Boss";
    }
    return std::nullopt;
}

std::optional<int> StageObjectPrefabList::StageObjectType::GetIndex(Value type) {
    const std::optional<std::string_view> name = NameOf(type);
    if (!name) return std::nullopt;
    // The result is a position among the names, not the enum's number: AttributePanel, the lowest
    // value, gives 0.
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == *name) return static_cast<int>(i);
    return std::nullopt;
}

bool StageObjectPrefabList::TryGetPrefab(int stageObjectType, StageObjectBase*& stageObjectPrefab) const {
    stageObjectPrefab = nullptr;
    // A number from a table may match no enumerator; NameOf then finds no case and the lookup ends
    // with false.
    const std::optional<int> index = StageObjectType::GetIndex(static_cast<StageObjectType::Value>(stageObjectType));
    if (!index) return false;
    if (static_cast<size_t>(*index) >= m_StageObjectPrefabList.size()) return false;
    const std::shared_ptr<eng::Prefab>& prefab = m_StageObjectPrefabList[static_cast<size_t>(*index)];
    if (!prefab || !prefab->root()) return false;
    // This is the template's own component, reached through the prefab the list holds, so callers
    // instantiate it instead of placing it.
    stageObjectPrefab = prefab->root()->GetComponent<StageObjectBase>();
    return stageObjectPrefab != nullptr;
}
