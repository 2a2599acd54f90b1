#pragma once
// GameDefine: the enumerations and constants shared by the whole game.
//
// The enumerations are scoped (no accidental mixing of an object type with a monster type) with int as
// their underlying type, since tables, saves and state machines carry them as ints:
//   int type = GameDefine::ToInt(GameDefine::ObjectType::Goal);
//   auto attribute = static_cast<GameDefine::MonsterAttribute>(row.attribute);
#include <cstddef>
#include <span>
#include <type_traits>

class GameDefine {
public:
    GameDefine() = delete;

    // Kind of a stage object (stage table, stage construction). No member 0.
    enum class ObjectType : int {
        Start = 1,
        Goal = 2,
        AttributePanel = 3,
        ExperiencePointPanel = 4,
        RiseAndFallPanel = 5,
        MonsterGate = 6,
        SprayGate = 7,
        Enemy = 8,
    };

    // Element of the player monsters, set by attribute panels.
    enum class MonsterAttribute : int {
        None = 0,
        Fire = 1,
        Water = 2,
    };

    // Which monster the player group is; every kind levels up on its own curve. Values start at 1, and Max
    // only bounds the range.
    enum class PlayerMonsterType : int {
        Egg = 1,
        Dragon = 2,
        HermitCrab = 3,
        Max = 4,
    };

    // The lowest level.
    static constexpr int MIN_LEVEL = 1;

    // The int value of one of the enumerations above.
    template <class E>
    requires std::is_enum_v<E>
    static constexpr int ToInt(E e) { return static_cast<int>(e); }

    // Distributes level over the entries so that they sum to level, the later entries taking the
    // remainder one unit each: 10 over 3 entries gives 3, 3, 4; 2 over 4 gives 0, 0, 1, 1. An empty list
    // is left alone.
    static void GetLevelSplit(int level, std::span<int> divideLevelList) {
        if (divideLevelList.empty()) return;

        const int n = static_cast<int>(divideLevelList.size());
        const int share = level / n;  // rounds toward zero, so |level - sum| < n
        for (int& entry : divideLevelList)
            entry = share;
        int sum = share * n;

        for (int i = n - 1; sum != level; i = (i + n - 1) % n) {
            if (sum > level) {
                --divideLevelList[static_cast<size_t>(i)];
                --sum;
            } else {
                ++divideLevelList[static_cast<size_t>(i)];
                ++sum;
            }
        }
    }
};
