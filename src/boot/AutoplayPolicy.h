#pragma once
// AutoplayPolicy: how the built-in player chooses its way, on plain data and free of the engine. Given
// the group as it stands (numbers, experience, monster type and step, its place and the room it has
// across the lane) and the objects ahead (their extent across the road and what touching them does), it
// imagines the group after every way through the next rows, with the game's rules (an egg's experience
// stops at its last step, monsters that join take the group's experience as it stands, a negative
// experience turns the group back into eggs, a monster gate sets type and step, of side-by-side objects
// the one nearest the group's centre acts), and answers the x that starts the best way. The best way
// keeps the group alive and large, keeps away from enemies and, on a boss stage, hatches and evolves the
// group to its last step. Autoplay reads the stage into these data and steers for the answer.
//
//   AutoplayPolicy policy(rules);
//   const float x = policy.ChooseTargetX(group, objects);
#include "src/common/GameDefine.h"

#include <utility>
#include <vector>

class AutoplayPolicy {
public:
    using MonsterType = GameDefine::PlayerMonsterType;
    using Attribute = GameDefine::MonsterAttribute;

    // Samples across the lane at which each row of objects is weighed.
    static constexpr int SAMPLES = 33;
    // How far (beyond the group's edge) an enemy reaches the group, in world units.
    static constexpr float ENEMY_REACH = 3.0f;
    // The value of a way on which the whole group is lost.
    static constexpr float LOST_VALUE = -1000.0f;
    // Rows of objects ahead planned through, and the depth in Z of one row.
    static constexpr int PLAN_ROWS = 5;
    static constexpr float ROW_DEPTH = 1.5f;

    // One monster type's level curve.
    struct Curve {
        MonsterType type = MonsterType::Egg;
        int minStep = 1;
        int maxExp = 0;
        std::vector<int> stepExp;  // the experience at which each step starts, from minStep up
        // The last step (minStep without steps).
        int MaxStep() const;
        // The step reached with `exp` experience.
        int GetStep(int exp) const;
        // The experience at which `step` starts (the bounds outside the curve).
        int GetExp(int step) const;
    };

    // The game's rules for this stage.
    struct Rules {
        bool bossStage = false;
        MonsterType initType = MonsterType::Egg;  // the type a negative experience falls back to
        // The type each attribute turns the group into, in the units' list order.
        std::vector<std::pair<Attribute, MonsterType>> attributes;
        std::vector<Curve> curves;
    };

    // What touching an object does.
    struct Effect {
        enum class Kind { None, Count, Exp, Attribute, Monster };
        Kind kind = Kind::None;
        int op = 1;  // NumberOperator's values
        int value = 0;
        Attribute attribute = Attribute::None;
        MonsterType type = MonsterType::Egg;
        bool isMax = false;  // a monster gate to the type's last step
    };

    // An object ahead of the group: its extent across the road, where it stands, what it does.
    struct Object {
        float minX = 0.0f, maxX = 0.0f, z = 0.0f, centerX = 0.0f;
        bool isEnemy = false;
        Effect effect;
    };

    // The group as it stands.
    struct Group {
        int count = 0;
        int exp = 0;
        MonsterType type = MonsterType::Egg;
        int step = 1;
        float x = 0.0f;
        float half = 0.0f;               // half its width across the road
        float low = 0.0f, high = 0.0f;   // the room its centre has across the lane
    };

    explicit AutoplayPolicy(Rules rules);

    // The x the group should aim for now: the place that starts the best way through the next rows of
    // `objects` (in any order; only the first PLAN_ROWS rows count). Without objects, the group's x
    // within its room.
    float ChooseTargetX(const Group& group, std::vector<Object> objects) const;
    // What touching an object with this effect is worth to the group now (positive: good): the value of
    // the group after it minus its value now.
    float ScoreEffect(const Group& group, const Effect& effect) const;
    // The same for an enemy passed at close range.
    float ScoreEnemy(const Group& group) const;

private:
    // The group as the policy imagines it after some objects.
    struct Forecast {
        float count = 0.0f;   // monsters; enemies passed take fractions of them
        int exp = 0;
        MonsterType type = MonsterType::Egg;
        int step = 1;
        float danger = 0.0f;  // how close the group came to enemies
        bool lost = false;    // the whole group is gone
    };
    // One way through a row: the object touched (none: a gap), the enemies' closeness, at x.
    struct Option {
        const Object* touched = nullptr;
        float closeness = 0.0f;
        float x = 0.0f;
    };

    Forecast Now(const Group& group) const;
    void Apply(Forecast& f, const Effect& e) const;
    static void PassEnemy(Forecast& f, float closeness);
    float Value(const Forecast& f) const;
    static float Closeness(float enemyX, float x, float half);
    const Curve* CurveOf(MonsterType type) const;
    int ExpOfStep(MonsterType type, int step) const;
    void SetExp(Forecast& f, int exp) const;
    static std::vector<Option> WaysThrough(const std::vector<const Object*>& row, float low, float high,
                                           float half, float currentX);
    float Plan(const std::vector<std::vector<Option>>& rows, size_t depth, const Forecast& f, float currentX,
               const Option** choice) const;

    Rules m_Rules;
    // The experience of a fully evolved hatched monster (the largest maxExp of the non-egg types).
    int m_TopExp = 1;
};
