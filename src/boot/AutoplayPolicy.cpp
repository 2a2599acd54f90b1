#include "src/boot/AutoplayPolicy.h"

#include "src/stage/NumberOperator.h"

#include <algorithm>
#include <cmath>
#include <limits>

int AutoplayPolicy::Curve::MaxStep() const {
    return stepExp.empty() ? minStep : minStep + static_cast<int>(stepExp.size()) - 1;
}

int AutoplayPolicy::Curve::GetStep(int exp) const {
    int step = minStep;
    for (size_t i = 1; i < stepExp.size(); ++i)
        if (exp >= stepExp[i]) step = minStep + static_cast<int>(i);
    return step;
}

int AutoplayPolicy::Curve::GetExp(int step) const {
    if (stepExp.empty()) return 0;
    if (step <= minStep) return stepExp.front();
    if (step >= MaxStep()) return maxExp;
    return stepExp[static_cast<size_t>(step - minStep)];
}

AutoplayPolicy::AutoplayPolicy(Rules rules) : m_Rules(std::move(rules)) {
    int top = 0;
    for (const Curve& curve : m_Rules.curves)
        if (curve.type != MonsterType::Egg) top = std::max(top, curve.maxExp);
    m_TopExp = std::max(top, 1);
}

const AutoplayPolicy::Curve* AutoplayPolicy::CurveOf(MonsterType type) const {
    for (const Curve& curve : m_Rules.curves)
        if (curve.type == type) return &curve;  // the first curve of a type counts
    return nullptr;
}

int AutoplayPolicy::ExpOfStep(MonsterType type, int step) const {
    const Curve* curve = CurveOf(type);
    return curve ? curve->GetExp(step) : 0;
}

// The experience is clamped to the type's range and picks the step.
void AutoplayPolicy::SetExp(Forecast& f, int exp) const {
    if (const Curve* curve = CurveOf(f.type)) {
        f.exp = std::clamp(exp, 0, std::max(curve->maxExp, 0));
        f.step = curve->GetStep(f.exp);
    } else {
        f.exp = std::max(exp, 0);
    }
}

AutoplayPolicy::Forecast AutoplayPolicy::Now(const Group& group) const {
    Forecast f;
    f.count = static_cast<float>(group.count);
    f.lost = group.count <= 0;
    f.exp = group.exp;
    f.type = group.type;
    f.step = group.step;
    return f;
}

void AutoplayPolicy::Apply(Forecast& f, const Effect& e) const {
    if (f.lost) return;
    switch (e.kind) {
        case Effect::Kind::Count: {
            const int now = std::max(static_cast<int>(std::lround(f.count)), 0);
            const int next = NumberOperator::Apply(e.op, now, e.value);
            if (next <= 0) {
                f.lost = true;
                f.count = 0.0f;
                return;
            }
            // Monsters that join take the group's experience as it stands.
            f.count += static_cast<float>(next - now);
            return;
        }
        case Effect::Kind::Exp: {
            const int next = NumberOperator::Apply(e.op, f.exp, e.value);
            if (next < 0) f.type = m_Rules.initType;  // below zero the group falls back to its first type
            SetExp(f, std::max(next, 0));
            return;
        }
        case Effect::Kind::Attribute: {
            MonsterType type = f.type;
            for (const auto& [attribute, t] : m_Rules.attributes)
                if (attribute == e.attribute) type = t;  // with several matches the last one stays
            if (type != f.type) {
                f.type = type;
                SetExp(f, f.exp);
            }
            return;
        }
        case Effect::Kind::Monster: {
            f.type = e.type;
            const Curve* curve = CurveOf(e.type);
            const int step = curve ? (e.isMax ? curve->MaxStep() : curve->minStep) : 1;
            SetExp(f, ExpOfStep(e.type, step));
            return;
        }
        case Effect::Kind::None:
            return;
    }
}

// The group passes an enemy; closeness 1 is straight past it, 0 out of its reach.
void AutoplayPolicy::PassEnemy(Forecast& f, float closeness) {
    if (f.lost || closeness <= 0.0f) return;
    f.count -= closeness;
    f.danger += closeness;
    if (f.count < 0.5f) f.lost = true;
}

// What the group is worth: alive and many; on a boss stage hatched and at its type's last step (the only
// group that wins there), where numbers beyond a safe size add little.
float AutoplayPolicy::Value(const Forecast& f) const {
    if (f.lost || f.count < 0.5f) return LOST_VALUE;
    const float count = std::max(f.count, 1.0f);
    const bool hatched = f.type != MonsterType::Egg;
    const float progress = std::clamp(static_cast<float>(f.exp) / static_cast<float>(m_TopExp), 0.0f, 1.0f);
    if (!m_Rules.bossStage) {
        // Evolved monsters are tougher, but numbers carry a stage without a boss.
        return 30.0f * std::log(count) - 4.0f * f.danger + (hatched ? 4.0f : 0.0f) + 8.0f * progress;
    }
    constexpr float kSafeCount = 12.0f;
    const Curve* curve = CurveOf(f.type);
    const bool complete = hatched && curve && f.step >= curve->MaxStep();
    return 30.0f * std::log(std::min(count, kSafeCount)) + 6.0f * std::log(std::max(count / kSafeCount, 1.0f)) -
           4.0f * f.danger + (hatched ? 60.0f : 0.0f) + 120.0f * progress + (complete ? 150.0f : 0.0f);
}

// How close an enemy at `enemyX` comes to the group centred at `x` with half width `half`.
float AutoplayPolicy::Closeness(float enemyX, float x, float half) {
    const float gap = std::max(std::fabs(enemyX - x) - half, 0.0f);
    return std::clamp(1.0f - gap / ENEMY_REACH, 0.0f, 1.0f);
}

// The ways through one row for the group with half width `half` between `low` and `high`: at each sample
// the object nearest the group's centre among those it would touch acts, and every enemy of the row is
// passed at its distance. Of the places that lead to the same object, the one farthest from the enemies
// and nearest the object's middle is kept.
std::vector<AutoplayPolicy::Option> AutoplayPolicy::WaysThrough(const std::vector<const Object*>& row, float low,
                                                                float high, float half, float currentX) {
    std::vector<Option> options;
    std::vector<float> keys;
    for (int i = 0; i < SAMPLES; ++i) {
        const float x = low + (high - low) * static_cast<float>(i) / static_cast<float>(SAMPLES - 1);
        const Object* touched = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        float closeness = 0.0f;
        for (const Object* s : row) {
            if (s->isEnemy) {
                closeness += Closeness(s->centerX, x, half);
                continue;
            }
            if (s->maxX < x - half || s->minX > x + half) continue;
            const float d = std::fabs(s->centerX - x);
            if (d < bestDistance) {
                bestDistance = d;
                touched = s;
            }
        }
        // Prefer the middle of the object (the neighbours stay untouched) or, in a gap, staying put.
        const float offCentre =
            touched ? std::fabs(x - touched->centerX) / std::max(0.5f * (touched->maxX - touched->minX), 0.5f)
                    : 0.1f * std::fabs(x - currentX);
        const float key = closeness + 0.3f * offCentre;
        auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.touched == touched; });
        if (it == options.end()) {
            options.push_back({touched, closeness, x});
            keys.push_back(key);
        } else if (key < keys[static_cast<size_t>(it - options.begin())]) {
            *it = {touched, closeness, x};
            keys[static_cast<size_t>(it - options.begin())] = key;
        }
    }
    return options;
}

// The best value reachable from `f` through rows[depth...]; at depth 0 also the first row's choice.
float AutoplayPolicy::Plan(const std::vector<std::vector<Option>>& rows, size_t depth, const Forecast& f,
                           float currentX, const Option** choice) const {
    if (depth == rows.size() || f.lost) return Value(f);
    float best = -std::numeric_limits<float>::max();
    for (const Option& option : rows[depth]) {
        Forecast next = f;
        if (option.touched) Apply(next, option.touched->effect);
        PassEnemy(next, option.closeness);
        float value = Plan(rows, depth + 1, next, currentX, nullptr);
        if (depth == 0) value -= 0.02f * std::fabs(option.x - currentX);  // of equal ways, the nearer one
        if (value > best) {
            best = value;
            if (choice) *choice = &option;
        }
    }
    return best;
}

float AutoplayPolicy::ChooseTargetX(const Group& group, std::vector<Object> objects) const {
    const float stay = std::clamp(group.x, group.low, group.high);
    if (objects.empty()) return stay;
    std::stable_sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) { return a.z < b.z; });

    std::vector<std::vector<const Object*>> rows;
    for (const Object& s : objects) {
        if (rows.empty() || s.z - rows.back().front()->z > ROW_DEPTH) {
            if (static_cast<int>(rows.size()) == PLAN_ROWS) break;
            rows.emplace_back();
        }
        rows.back().push_back(&s);
    }
    std::vector<std::vector<Option>> ways;
    ways.reserve(rows.size());
    for (const auto& row : rows)
        ways.push_back(WaysThrough(row, group.low, group.high, group.half, group.x));

    const Option* choice = nullptr;
    Plan(ways, 0, Now(group), group.x, &choice);
    return choice ? choice->x : stay;
}

float AutoplayPolicy::ScoreEffect(const Group& group, const Effect& effect) const {
    const Forecast now = Now(group);
    Forecast after = now;
    Apply(after, effect);
    return Value(after) - Value(now);
}

float AutoplayPolicy::ScoreEnemy(const Group& group) const {
    const Forecast now = Now(group);
    Forecast after = now;
    PassEnemy(after, 1.0f);
    return Value(after) - Value(now);
}
