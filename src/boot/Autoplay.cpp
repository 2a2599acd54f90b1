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
#include "src/ui/UICanvasBase.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"
#include "src/ui/UILose.h"
#include "src/ui/UIResult.h"
#include "src/ui/UITitle.h"
#include "src/ui/UIWin.h"
#include "src/units/PlayerGroup.h"
#include "src/units/PlayerGroupParam.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using GS = GameManager::GameState;

// An object ahead of the group as the policy sees it: its extent across the road and along it.
struct Seen {
    const StageObjectBase* object;
    float minX, maxX, minZ, maxZ, centerX;
    float score;
    bool isEnemy;
};

// The object's extent from its colliders (its hit and search volumes), or a unit box at its position.
void Extent(const StageObjectBase& object, Seen& seen) {
    std::vector<eng::Collider*> colliders;
    object.gameObject()->GetComponentsInChildren(colliders);
    bool any = false;
    for (const eng::Collider* c : colliders) {
        if (!c || !c->enabled()) continue;
        const eng::Bounds b = c->bounds();
        const eng::Vector3 lo = b.min(), hi = b.max();
        if (!any) {
            seen.minX = lo.x;
            seen.maxX = hi.x;
            seen.minZ = lo.z;
            seen.maxZ = hi.z;
            any = true;
        } else {
            seen.minX = std::min(seen.minX, lo.x);
            seen.maxX = std::max(seen.maxX, hi.x);
            seen.minZ = std::min(seen.minZ, lo.z);
            seen.maxZ = std::max(seen.maxZ, hi.z);
        }
    }
    const eng::Vector3 p = object.transform()->position();
    if (!any) {
        seen.minX = p.x - 0.5f;
        seen.maxX = p.x + 0.5f;
        seen.minZ = p.z - 0.5f;
        seen.maxZ = p.z + 0.5f;
    }
    seen.centerX = p.x;
}

// The value of one row of objects for the group centred at x with half width `half`: the panel or
// gate nearest the centre among those it would touch (only the first one touched acts), plus every
// enemy it would pass within reach of.
float RowValue(const std::vector<const Seen*>& row, float x, float half) {
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::max();
    bool touched = false;
    float enemies = 0.0f;
    for (const Seen* s : row) {
        if (s->maxX < x - half || s->minX > x + half) continue;
        if (s->isEnemy) {
            enemies += s->score;
            continue;
        }
        const float d = std::fabs(s->centerX - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = s->score;
            touched = true;
        }
    }
    return (touched ? best : 0.0f) + enemies;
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
    const float laneWidth = std::max(stage->MainLane().Width, 1.0f);
    const float move = std::clamp(error * 0.35f, -laneWidth * 1.5f * dt, laneWidth * 1.5f * dt);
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
    const Player::StatusData* status = group.CurrentStatusData();
    const int count = std::max(group.Count(), 1);
    const bool isEgg = status && status->MonsterType() == GameDefine::PlayerMonsterType::Egg;

    if (const auto* panel = dynamic_cast<const RiseAndFallPanel*>(&object)) {
        const int next = NumberPanel::Calculate(panel->OpeType(), count, panel->Value());
        if (next <= 0) return -1000.0f;  // the whole group would be lost
        return 30.0f * std::log(static_cast<float>(next) / static_cast<float>(count));
    }
    if (const auto* panel = dynamic_cast<const ExperiencePointPanel*>(&object)) {
        if (!status) return 0.0f;
        const int next = NumberPanel::Calculate(panel->OpeType(), status->Exp(), panel->Value());
        if (next < 0 && !isEgg) return -40.0f;  // back to the first monster type
        const int clamped = std::clamp(next, 0, std::max(status->MaxExp(), 0));
        const float range = static_cast<float>(std::max(status->MaxExp() - status->MinExp(), 1));
        return static_cast<float>(clamped - status->Exp()) / range * (bossStage ? 60.0f : 15.0f);
    }
    if (const auto* panel = dynamic_cast<const AttributePanel*>(&object)) {
        if (isEgg) return bossStage ? 50.0f : 15.0f;
        return status && panel->AttributeValue == status->MonsterAttribute() ? 0.0f : -2.0f;
    }
    if (dynamic_cast<const MonsterGate*>(&object)) return isEgg ? (bossStage ? 45.0f : 12.0f) : 2.0f;
    if (dynamic_cast<const SprayGate*>(&object)) return 1.0f;
    if (dynamic_cast<const Enemy*>(&object)) return -(8.0f + 0.2f * static_cast<float>(count));
    return 0.0f;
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
        // Panels and gates at or behind the last one processed no longer act.
        const float z = object->transform()->position().z;
        if (!isEnemy && z <= group.LastPassingPosZ()) continue;
        Seen s{object, 0, 0, 0, 0, 0, 0, isEnemy};
        Extent(*object, s);
        if (s.maxZ < pos.z - half || s.minZ > horizon) continue;
        s.score = ScoreObject(*object, group, bossStage);
        seen.push_back(s);
    }
    if (seen.empty()) return std::clamp(pos.x, low, high);
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.minZ < b.minZ; });

    // Rows: objects whose fronts lie within 1.5 units of each other.
    std::vector<std::vector<const Seen*>> rows;
    for (const Seen& s : seen) {
        if (rows.empty() || s.minZ - rows.back().front()->minZ > 1.5f) rows.emplace_back();
        rows.back().push_back(&s);
        if (rows.size() > 2) break;
    }
    if (rows.size() > 2) rows.resize(2);

    constexpr int kSamples = 25;
    float bestX = std::clamp(pos.x, low, high);
    float bestValue = -std::numeric_limits<float>::max();
    for (int i = 0; i < kSamples; ++i) {
        const float x = low + (high - low) * static_cast<float>(i) / static_cast<float>(kSamples - 1);
        float value = RowValue(rows[0], x, half);
        if (rows.size() > 1) value += 0.4f * RowValue(rows[1], x, half);
        value -= 0.02f * std::fabs(x - pos.x);  // of equal places, the nearer one
        if (value > bestValue) {
            bestValue = value;
            bestX = x;
        }
    }
    return bestX;
}
