#pragma once
// StageObjectPrefabList: the settings asset holding the template of every kind of course object
// ("Settings/StageObjectPrefabList"), one slot per kind in the order of StageObjectType::Value:
// attribute, experience and rise-and-fall panels, monster and spray gates, enemy, boss. An empty slot
// (null) means the kind is not built.
//
//   StageObjectBase* prefab = nullptr;
//   if (list->TryGetPrefab(row.ObjectType, prefab)) eng::Instantiate(prefab->gameObject(), parent);
#include "engine/resources/Asset.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StageObjectBase;

class StageObjectPrefabList : public eng::ScriptableObject {
    MR_TYPE(StageObjectPrefabList, eng::ScriptableObject)

    // The kinds that have a template. Values 3..8 are those of GameDefine::ObjectType, so a stage row's
    // ObjectType is used directly; Boss has no row of its own (the goal row creates it).
    class StageObjectType {
    public:
        StageObjectType() = delete;

        enum class Value : int {
            AttributePanel = 3,
            ExperiencePointPanel = 4,
            RiseAndFallPanel = 5,
            MonsterGate = 6,
            SprayGate = 7,
            Enemy = 8,
            Boss = 9,
        };

        // The member names of Value in ascending value order; the position of a name is the kind's
        // slot in the template list.
        static const std::array<std::string, 7> NAMES;

        // The member name of a value, none for a number that names no member.
        static std::optional<std::string_view> NameOf(Value type);
        // The slot of a kind: the position of its member name in NAMES; none for a number that names
        // no member.
        static std::optional<int> GetIndex(Value type);
    };

    // The template of a kind (a row's ObjectType). False with null when the kind has no slot, the slot
    // lies past the list or is empty, or its template carries no StageObjectBase.
    bool TryGetPrefab(int stageObjectType, StageObjectBase*& stageObjectPrefab) const;

    // The templates, one slot per kind.
    const std::vector<std::shared_ptr<eng::Prefab>>& Prefabs() const { return m_StageObjectPrefabList; }
    // Replaces the templates (settings made in code).
    void SetPrefabs(std::vector<std::shared_ptr<eng::Prefab>> prefabs) {
        m_StageObjectPrefabList = std::move(prefabs);
    }

private:
    std::vector<std::shared_ptr<eng::Prefab>> m_StageObjectPrefabList;
};
