#include "src/boot/Autoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/combat/Boss.h"
#include "src/combat/Enemy.h"
#include "src/common/GameInput.h"
#include "src/game/GameManager.h"
#include "src/stage/AttributePanel.h"
#include "src/stage/ExperiencePointPanel.h"
#include "src/stage/LaneInfo.h"
#include "src/stage/MonsterGate.h"
#include "src/stage/RiseAndFallPanel.h"
#include "src/stage/SprayGate.h"
#include "src/stage/StageManager.h"
#include "src/stage/StageObjectBase.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/ui/UICanvasBase.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"
#include "src/ui/UILose.h"
#include "src/ui/UIResult.h"
#include "src/ui/UITitle.h"
#include "src/ui/UIWin.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "src/units/PlayerGroupParam.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using GS = GameManager::GameState;
using MonsterType = GameDefine::PlayerMonsterType;
using Attribute = GameDefine::MonsterAttribute;

// Samples across the lane at which the policy weighs each row of objects.
constexpr int kSamples = 33;
// How far (beyond the group's edge) an enemy reaches the group, in world units.
constexpr float kEnemyReach = 3.0f;
// The value of a way on which the whole group is lost.
constexpr float kLostValue = -1000.0f;

// What touching a panel or gate does, read from it once (as a person reads its label).
struct Effect {
    enum class Kind { None, Count, Exp, Attribute, Monster };
    Kind kind = Kind::None;
    NumberPanel::OperatorType op = NumberPanel::OperatorType::Plus;
    int value = 0;
    Attribute attribute = Attribute::None;
    MonsterType type = MonsterType::Egg;
    bool isMax = false;  // a monster gate to the type's last step
};

// An object ahead of the group as the policy sees it: its extent across the road, where it stands.
struct Seen {
    const StageObjectBase* object;
    float minX, maxX, z, centerX;
    bool isEnemy;
    Effect effect;
};

// The object's extent across the road: an enemy's body (its search sphere reaches everywhere and says
// nothing about where it stands), a panel's or gate's hit volume, or a unit box at its position.
void Extent(const StageObjectBase& object, bool isEnemy, Seen& seen) {
    const eng::Vector3 p = object.transform()->position();
    seen.centerX = p.x;
    seen.z = p.z;
    seen.minX = p.x - 0.5f;
    seen.maxX = p.x + 0.5f;
    if (!isEnemy) object.ExtentX(seen.minX, seen.maxX);
}

// A monster gate's label, as the player reads it: the monster ("DRAGON", "HERMIT CRAB", ...) and whether
// it is the fully evolved one ("... MAX").
bool ReadMonsterGate(const MonsterGate& gate, MonsterType& type, bool& isMax) {
    const SpriteGate::SpriteData* data = gate.CurrentSpriteData();
    if (!data) return false;
    std::string label = data->TextValue();
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (label.find("CRAB") != std::string::npos)
        type = MonsterType::HermitCrab;
    else if (label.find("DRAGON") != std::string::npos)
        type = MonsterType::Dragon;
    else if (label.find("EGG") != std::string::npos)
        type = MonsterType::Egg;
    else
        return false;
    isMax = label.find("MAX") != std::string::npos;
    return true;
}

// What the object does when touched (nothing for enemies, spray gates and unknown objects).
Effect ReadEffect(const StageObjectBase& object) {
    Effect e;
    if (const auto* panel = dynamic_cast<const RiseAndFallPanel*>(&object)) {
        e.kind = Effect::Kind::Count;
        e.op = panel->OpeType();
        e.value = panel->Value();
    } else if (const auto* exp = dynamic_cast<const ExperiencePointPanel*>(&object)) {
        e.kind = Effect::Kind::Exp;
        e.op = exp->OpeType();
        e.value = exp->Value();
    } else if (const auto* attribute = dynamic_cast<const AttributePanel*>(&object)) {
        e.kind = Effect::Kind::Attribute;
        e.attribute = static_cast<Attribute>(attribute->Value() + 1);
    } else if (const auto* gate = dynamic_cast<const MonsterGate*>(&object)) {
        if (ReadMonsterGate(*gate, e.type, e.isMax)) e.kind = Effect::Kind::Monster;
    }
    return e;
}

// The group as the policy imagines it after some objects.
struct Forecast {
    float count = 0.0f;  // monsters; enemies passed take fractions of them
    int exp = 0;
    MonsterType type = MonsterType::Egg;
    int step = 1;
    float danger = 0.0f;  // how close the group came to enemies
    bool lost = false;    // the whole group is gone
};

// The rules of the run as far as the policy needs them: what each object does to the group, and what a
// group is worth at this stage.
class Rules {
public:
    Rules(const PlayerGroup& group, bool bossStage) : m_Group(group), m_Boss(bossStage) {
        Player* player = nullptr;
        if (group.TryGetPlayer(0, player) && player)
            for (const Player::CharacterGroupData& entry : player->CharacterGroupDataList())
                m_Attributes.emplace_back(entry.MonsterAttribute(), entry.MonsterType());
        m_Status = group.CurrentStatusData();
        m_InitType = m_Status ? m_Status->InitMonsterType() : MonsterType::Egg;
        if (const PlayerLevelDataTable* table = PlayerLevelDataTable::Instance()) {
            for (const PlayerLevelDataTable::Data& curve : table->DataList()) {
                const int type = static_cast<int>(curve.MonsterType);
                if (type >= 0 && type < static_cast<int>(m_Curves.size()) &&
                    !m_Curves[static_cast<size_t>(type)])
                    m_Curves[static_cast<size_t>(type)] = &curve;
                if (curve.MonsterType != MonsterType::Egg) m_TopExp = std::max(m_TopExp, curve.MaxExp);
            }
        }
        if (m_TopExp <= 0 && m_Status) m_TopExp = m_Status->MaxExp();
        m_TopExp = std::max(m_TopExp, 1);
    }

    // The group as it is now.
    Forecast Now() const {
        Forecast f;
        f.count = static_cast<float>(m_Group.Count());
        f.lost = m_Group.Count() <= 0;
        if (m_Status) {
            f.exp = m_Status->Exp();
            f.type = m_Status->MonsterType();
            f.step = m_Status->Step();
        }
        return f;
    }

    // What touching a panel or gate does to the group (enemies are passed, not touched: PassEnemy).
    void Apply(Forecast& f, const Effect& e) const {
        if (f.lost) return;
        switch (e.kind) {
            case Effect::Kind::Count: {
                const int now = std::max(static_cast<int>(std::lround(f.count)), 0);
                const int next = NumberPanel::Calculate(e.op, now, e.value);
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
                const int next = NumberPanel::Calculate(e.op, f.exp, e.value);
                if (next < 0) f.type = m_InitType;  // below zero the group falls back to its first type
                SetExp(f, std::max(next, 0));
                return;
            }
            case Effect::Kind::Attribute: {
                MonsterType type = f.type;
                for (const auto& [attribute, t] : m_Attributes)
                    if (attribute == e.attribute) type = t;  // with several matches the last one stays
                if (type != f.type) {
                    f.type = type;
                    SetExp(f, f.exp);
                }
                return;
            }
            case Effect::Kind::Monster: {
                f.type = e.type;
                const PlayerLevelDataTable::Data* curve = CurveOf(e.type);
                const int step = curve ? (e.isMax ? curve->MaxStep : curve->MinStep) : 1;
                SetExp(f, ExpOfStep(e.type, step));
                return;
            }
            case Effect::Kind::None:
                return;
        }
    }

    // The group passes an enemy; closeness 1 is straight past it, 0 out of its reach.
    static void PassEnemy(Forecast& f, float closeness) {
        if (f.lost || closeness <= 0.0f) return;
        f.count -= closeness;
        f.danger += closeness;
        if (f.count < 0.5f) f.lost = true;
    }

    // What the group is worth: alive and many; on a boss stage hatched and at its type's last step (the
    // only group that wins there), where numbers beyond a safe size add little.
    float Value(const Forecast& f) const {
        if (f.lost || f.count < 0.5f) return kLostValue;
        const float count = std::max(f.count, 1.0f);
        const bool hatched = f.type != MonsterType::Egg;
        const float progress =
            std::clamp(static_cast<float>(f.exp) / static_cast<float>(m_TopExp), 0.0f, 1.0f);
        if (!m_Boss) {
            // Evolved monsters are tougher, but numbers carry a stage without a boss.
            return 30.0f * std::log(count) - 4.0f * f.danger + (hatched ? 4.0f : 0.0f) + 8.0f * progress;
        }
        constexpr float kSafeCount = 12.0f;
        const PlayerLevelDataTable::Data* curve = CurveOf(f.type);
        const bool complete = hatched && curve && f.step >= curve->MaxStep;
        return 30.0f * std::log(std::min(count, kSafeCount)) +
               6.0f * std::log(std::max(count / kSafeCount, 1.0f)) - 4.0f * f.danger +
               (hatched ? 60.0f : 0.0f) + 120.0f * progress + (complete ? 150.0f : 0.0f);
    }

    // How close an enemy at `enemyX` comes to the group centred at `x` with half width `half`.
    static float Closeness(float enemyX, float x, float half) {
        const float gap = std::max(std::fabs(enemyX - x) - half, 0.0f);
        return std::clamp(1.0f - gap / kEnemyReach, 0.0f, 1.0f);
    }

private:
    const PlayerLevelDataTable::Data* CurveOf(MonsterType type) const {
        const int i = static_cast<int>(type);
        return i >= 0 && i < static_cast<int>(m_Curves.size()) ? m_Curves[static_cast<size_t>(i)] : nullptr;
    }

    int ExpOfStep(MonsterType type, int step) const {
        const PlayerLevelDataTable::Data* curve = CurveOf(type);
        return curve ? curve->GetExp(step) : 0;
    }

    // The experience is clamped to the type's range and picks the step.
    void SetExp(Forecast& f, int exp) const {
        if (const PlayerLevelDataTable::Data* curve = CurveOf(f.type)) {
            f.exp = std::clamp(exp, 0, std::max(curve->MaxExp, 0));
            f.step = curve->GetStep(f.exp);
        } else {
            f.exp = std::max(exp, 0);
        }
    }

    const PlayerGroup& m_Group;
    bool m_Boss;
    const Player::StatusData* m_Status = nullptr;
    MonsterType m_InitType = MonsterType::Egg;
    // The player's monster entries: the type each attribute turns the group into, in list order.
    std::vector<std::pair<Attribute, MonsterType>> m_Attributes;
    // The level curve of each monster type, by type value.
    std::array<const PlayerLevelDataTable::Data*, static_cast<size_t>(MonsterType::Max)> m_Curves{};
    // The experience of a fully evolved hatched monster (the largest MaxExp of the non-egg types).
    int m_TopExp = 0;
};

// One way through a row: the panel or gate touched (none: a gap) and the enemies' closeness, at x.
struct Option {
    const Seen* touched = nullptr;
    float closeness = 0.0f;
    float x = 0.0f;
};

// The ways through one row for the group with half width `half` between `low` and `high`: at each sample
// the panel or gate nearest the group's centre among those it would touch acts (only the first one
// touched does), and every enemy of the row is passed at its distance. Of the places that lead to the
// same object, the one farthest from the enemies and nearest the object's middle is kept.
std::vector<Option> WaysThrough(const std::vector<const Seen*>& row, float low, float high, float half,
                                float currentX) {
    std::vector<Option> options;
    std::vector<float> keys;
    for (int i = 0; i < kSamples; ++i) {
        const float x = low + (high - low) * static_cast<float>(i) / static_cast<float>(kSamples - 1);
        const Seen* touched = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        float closeness = 0.0f;
        for (const Seen* s : row) {
            if (s->isEnemy) {
                closeness += Rules::Closeness(s->centerX, x, half);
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
        auto it = std::find_if(options.begin(), options.end(),
                               [&](const Option& o) { return o.touched == touched; });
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
float Plan(const Rules& rules, const std::vector<std::vector<Option>>& rows, size_t depth, const Forecast& f,
           float currentX, const Option** choice) {
    if (depth == rows.size() || f.lost) return rules.Value(f);
    float best = -std::numeric_limits<float>::max();
    for (const Option& option : rows[depth]) {
        Forecast next = f;
        if (option.touched) rules.Apply(next, option.touched->effect);
        Rules::PassEnemy(next, option.closeness);
        float value = Plan(rules, rows, depth + 1, next, currentX, nullptr);
        if (depth == 0) value -= 0.02f * std::fabs(option.x - currentX);  // of equal ways, the nearer one
        if (value > best) {
            best = value;
            if (choice) *choice = &option;
        }
    }
    return best;
}

}  // namespace

Autoplay::Autoplay(eng::Engine& engine, Mode mode) : m_Engine(engine), m_Mode(mode) {}

bool Autoplay::IsTappable(const eng::Button* button, const UICanvasBase* screen) {
    if (!button || !screen) return false;
    if (!button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return false;
    const UICanvasGroupAlphaChanger* changer = screen->CanvasGroupAlphaChanger();
    const eng::CanvasGroup* group = changer ? changer->CanvasGroup() : nullptr;
    return !group || (group->alpha() >= 0.99f && group->blocksRaycasts());
}

eng::Vector2 Autoplay::ScreenPointOf(const eng::Button& button) {
    const auto* rect = dynamic_cast<const eng::RectTransform*>(button.transform());
    if (!rect) return {button.transform()->position().x, button.transform()->position().y};
    std::array<eng::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    eng::Vector3 center = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const eng::Canvas* canvas = button.GetComponentInParent<eng::Canvas>();
    const eng::Camera* camera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    return eng::RectTransformUtility::WorldToScreenPoint(camera, center);
}

void Autoplay::PreUpdate() {
    if (m_TapPending) {
        eng::Input::InjectPointerUp(m_TapPosition);
        m_TapPending = false;
        m_ReadyTime = 0.0f;
        return;
    }
    GameManager* gm = GameManager::Instance();
    const GS state = gm ? gm->CurrentState() : GS::None;
    switch (state) {
        case GS::TitleWait: {
            UITitle* title = gm->UiTitle();
            if (title && !title->IsClicked()) PressWhenReady(title->GetButton(), title);
            return;
        }
        case GS::ResultWait: {
            UIResult* result = gm->UiResult();
            if (!result || result->IsClicked()) return;
            if (UIWin* win = result->Win(); win && IsTappable(win->GetButton(), win))
                PressWhenReady(win->GetButton(), win);
            else if (UILose* lose = result->Lose(); lose && IsTappable(lose->GetButton(), lose))
                PressWhenReady(lose->GetButton(), lose);
            else
                m_ReadyTime = 0.0f;
            return;
        }
        case GS::Game:
        case GS::GameWait:
            if (m_Mode == Mode::Play) Steer(*gm);
            return;
        default:
            ReleaseFinger();
            m_ReadyTime = 0.0f;
            return;
    }
}

void Autoplay::PressWhenReady(eng::Button* button, const UICanvasBase* screen) {
    if (!IsTappable(button, screen)) {
        m_ReadyTime = 0.0f;
        return;
    }
    m_ReadyTime += eng::Time::unscaledDeltaTime();
    if (m_ReadyTime < TAP_DELAY) return;
    if (m_FingerDown) {
        ReleaseFinger();
        return;
    }
    m_TapPosition = ScreenPointOf(*button);
    eng::Input::InjectPointerDown(m_TapPosition, true);
    m_TapPending = true;
    ++m_Taps;
}

void Autoplay::ReleaseFinger() {
    if (!m_FingerDown) return;
    eng::Input::InjectPointerUp(m_FingerPosition);
    m_FingerDown = false;
}

void Autoplay::Steer(const GameManager& gm) {
    const StageManager* stage = gm.Stage();
    const PlayerGroup* group = stage ? stage->GetPlayerGroup() : nullptr;
    const PlayerGroupParam* param = group ? group->Param() : nullptr;
    if (!group || !param || group->CurrentState() != PlayerGroup::ActionState::Move) {
        ReleaseFinger();
        return;
    }
    const float width = static_cast<float>(eng::Screen::width());
    const float height = static_cast<float>(eng::Screen::height());
    if (width <= 0.0f || height <= 0.0f) return;
    if (!m_FingerDown) {
        // Put the finger down in the lower middle of the screen, below the group and away from the UI.
        m_FingerPosition = {width * 0.5f, height * 0.22f};
        eng::Input::InjectPointerDown(m_FingerPosition, true);
        m_FingerDown = true;
        return;
    }

    const float x = group->transform()->position().x;
    const float error = ChooseTargetX(*stage, *group) - x;
    const float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    const float slide = param->SlideSpeed() * param->SlideMag();
    if (std::fabs(error) < 0.03f || slide <= 0.0f) return;
    // A finger closes a good part of the gap each frame, never faster than a quick swipe.
    const float swipe = group->MaxSideStep(dt);
    const float move = std::clamp(error * 0.35f, -swipe, swipe);
    float pixels = move / (slide * dt) * GameInput::ScreenDpi();
    pixels = std::clamp(pixels, -width * 0.05f, width * 0.05f);
    const eng::Vector2 next{m_FingerPosition.x + pixels, m_FingerPosition.y};
    if (next.x < width * 0.08f || next.x > width * 0.92f) {
        // Out of room: lift the finger and put it down again in the middle next frame.
        ReleaseFinger();
        return;
    }
    m_FingerPosition = next;
    eng::Input::InjectPointerMove(m_FingerPosition);
}

float Autoplay::ScoreObject(const StageObjectBase& object, const PlayerGroup& group, bool bossStage) {
    const Rules rules(group, bossStage);
    const Forecast now = rules.Now();
    Forecast after = now;
    if (dynamic_cast<const Enemy*>(&object))
        Rules::PassEnemy(after, 1.0f);
    else
        rules.Apply(after, ReadEffect(object));
    return rules.Value(after) - rules.Value(now);
}

float Autoplay::ChooseTargetX(const StageManager& stage, const PlayerGroup& group) {
    const eng::Vector3 pos = group.transform()->position();
    const LaneInfo& lane = stage.MainLane();
    const float left = lane.LeftEdge.x, right = lane.RightEdge.x;
    const float ring = group.Alignment().Length();
    const float half = ring + group.Alignment().Radius();
    const PlayerGroupParam* param = group.Param();
    const float limitRate = param ? param->SlideLimitRate() : 0.0f;
    const float margin = (std::fabs(left + ring) + std::fabs(right - ring)) * limitRate * 0.5f;
    float low = left + ring + margin, high = right - ring - margin;
    if (low > high) low = high = (left + right) * 0.5f;

    const float speed = param ? param->ForwardMoveSpeed() * param->ForwardMoveSpeedMag() : 8.0f;
    const float horizon = pos.z + std::max(speed, 1.0f) * LOOK_AHEAD_TIME;
    const bool bossStage = stage.GetBoss() != nullptr;

    std::vector<Seen> seen;
    for (const eng::Ref<StageObjectBase>& ref : stage.CreateStageObjectList()) {
        const StageObjectBase* object = ref.get();
        if (!object || object == static_cast<const StageObjectBase*>(stage.GetBoss())) continue;
        if (!object->gameObject()->activeInHierarchy() || object->IsHit()) continue;
        const bool isEnemy = dynamic_cast<const Enemy*>(object) != nullptr;
        if (isEnemy && !object->IsActive()) continue;
        // Panels and gates at or behind the last one processed no longer act; enemies behind are past.
        const float z = object->transform()->position().z;
        if (!isEnemy && z <= group.LastPassingPosZ()) continue;
        if (z < pos.z - (isEnemy ? 1.0f : half + 1.0f) || z > horizon) continue;
        Seen s{object, 0, 0, 0, 0, isEnemy, {}};
        Extent(*object, isEnemy, s);
        if (!isEnemy) s.effect = ReadEffect(*object);
        seen.push_back(s);
    }
    if (seen.empty()) return std::clamp(pos.x, low, high);
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.z < b.z; });

    std::vector<std::vector<const Seen*>> rows;
    for (const Seen& s : seen) {
        if (rows.empty() || s.z - rows.back().front()->z > ROW_DEPTH) {
            if (static_cast<int>(rows.size()) == PLAN_ROWS) break;
            rows.emplace_back();
        }
        rows.back().push_back(&s);
    }
    std::vector<std::vector<Option>> ways;
    ways.reserve(rows.size());
    for (const auto& row : rows)
        ways.push_back(WaysThrough(row, low, high, half, pos.x));

    const Rules rules(group, bossStage);
    const Option* choice = nullptr;
    Plan(rules, ways, 0, rules.Now(), pos.x, &choice);
    return choice ? choice->x : std::clamp(pos.x, low, high);
}
