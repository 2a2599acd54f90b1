/*
 * Plays the game by injecting pointer input, so taps and drags take the same way in as a player's
 * finger. PreUpdate first lifts a tap left down by the previous call, then acts by game state: it
 * taps the title and result buttons, or in play mode steers the group. Steering copies the stage,
 * group and level tables into plain AutoplayPolicy values, asks the policy for a target x and
 * turns the remaining gap into a finger move. The finger and the ready timer persist between
 * calls, so each press, move and release is spread over successive calls.
 */
#include "src/boot/Autoplay.h"

#include "src/boot/AutoplayPolicy.h"

#include "engine/app/Engine.h"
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

using Policy = AutoplayPolicy;

// An object ahead of the group as the policy sees it: its extent across the road (an enemy's body, as its
// search sphere reaches everywhere and says nothing about where it stands; a panel's or gate's hit
// volume; a unit box at its position without one) and what touching it does.
Policy::Object Read(const StageObjectBase& object, bool isEnemy);

// A monster gate's label, as the player reads it: the monster ("DRAGON", "HERMIT CRAB", ...) and whether
// it is the fully evolved one ("... MAX").
bool ReadMonsterGate(const MonsterGate& gate, MonsterType& type, bool& isMax) {
    const SpriteGate::SpriteData* data = gate.CurrentSpriteData();
    // On false neither output may be relied on: without sprite data or a known monster name the
    // function returns before it sets them.
    if (!data) return false;
    std::string label = data->TextValue();
    // Upper-casing makes the searches below ignore case, so "Hermit Crab Max" gives HermitCrab
    // with isMax true. The lambda takes unsigned char because toupper is undefined for negative
    // char values.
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
Policy::Effect ReadEffect(const StageObjectBase& object) {
    Policy::Effect e;
    if (const auto* panel = dynamic_cast<const RiseAndFallPanel*>(&object)) {
        e.kind = Policy::Effect::Kind::Count;
        e.op = static_cast<int>(panel->OpeType());
        e.value = panel->Value();
    } else if (const auto* exp = dynamic_cast<const ExperiencePointPanel*>(&object)) {
        e.kind = Policy::Effect::Kind::Exp;
        e.op = static_cast<int>(exp->OpeType());
        e.value = exp->Value();
    } else if (const auto* attribute = dynamic_cast<const AttributePanel*>(&object)) {
        e.kind = Policy::Effect::Kind::Attribute;
        // The panel counts attributes from 0 while the enum value is one higher, so a panel value
        // of 0 becomes the attribute numbered 1.
        e.attribute = static_cast<Attribute>(attribute->Value() + 1);
    } else if (const auto* gate = dynamic_cast<const MonsterGate*>(&object)) {
        // A gate whose label cannot be read keeps the default kind, so its half-filled type is not
        // presented as a monster effect.
        if (ReadMonsterGate(*gate, e.type, e.isMax)) e.kind = Policy::Effect::Kind::Monster;
    }
    return e;
}

Policy::Object Read(const StageObjectBase& object, bool isEnemy) {
    Policy::Object o;
    const eng::Vector3 p = object.transform()->position();
    o.centerX = p.x;
    o.z = p.z;
    // The unit box is set before ExtentX is asked, so it stands when the object has no volume to
    // report. An object at x = 2 then spans 1.5 to 2.5.
    o.minX = p.x - 0.5f;
    o.maxX = p.x + 0.5f;
    o.isEnemy = isEnemy;
    if (!isEnemy) {
        object.ExtentX(o.minX, o.maxX);
        o.effect = ReadEffect(object);
    }
    return o;
}

// The rules of the run as the policy needs them: the group's monster entries and the level curves.
Policy::Rules ReadRules(const PlayerGroup& group, bool bossStage) {
    Policy::Rules rules;
    rules.bossStage = bossStage;
    Player* player = nullptr;
    // The attribute entries come from the player at index 0 alone and stand for the whole group;
    // with no such player the list stays empty.
    if (group.TryGetPlayer(0, player) && player)
        for (const Player::CharacterGroupData& entry : player->CharacterGroupDataList())
            rules.attributes.emplace_back(entry.MonsterAttribute(), entry.MonsterType());
    if (const Player::StatusData* status = group.CurrentStatusData()) rules.initType = status->InitMonsterType();
    if (const PlayerLevelDataTable* table = PlayerLevelDataTable::Instance()) {
        for (const PlayerLevelDataTable::Data& data : table->DataList()) {
            Policy::Curve curve;
            curve.type = data.MonsterType;
            curve.minStep = data.MinStep;
            curve.maxExp = data.MaxExp;
            // Entry i holds the experience for step minStep + i, so a curve from step 2 to 4
            // stores three values and step 3 is at index 1. Both ends are included.
            for (int step = data.MinStep; step <= data.MaxStep; ++step) curve.stepExp.push_back(data.GetExp(step));
            rules.curves.push_back(std::move(curve));
        }
    }
    return rules;
}

// The group as it stands, and the room its centre has across the stage's main lane.
Policy::Group ReadGroup(const StageManager& stage, const PlayerGroup& group) {
    Policy::Group g;
    g.count = group.Count();
    if (const Player::StatusData* status = group.CurrentStatusData()) {
        g.exp = status->Exp();
        g.type = status->MonsterType();
        g.step = status->Step();
    }
    g.x = group.transform()->position().x;
    const LaneInfo& lane = stage.MainLane();
    const float left = lane.LeftEdge.x, right = lane.RightEdge.x;
    const float ring = group.Alignment().Length();
    g.half = ring + group.Alignment().Radius();
    const PlayerGroupParam* param = group.Param();
    const float limitRate = param ? param->SlideLimitRate() : 0.0f;
    // The margin is the slide limit rate times the mean distance of the two inset edges from x =
    // 0. With edges -5 and 5, ring 1 and rate 0.1 it is (4 + 4) * 0.1 * 0.5 = 0.4, so the centre
    // may range from -3.6 to 3.6.
    const float margin = (std::fabs(left + ring) + std::fabs(right - ring)) * limitRate * 0.5f;
    g.low = left + ring + margin;
    g.high = right - ring - margin;
    // A group too wide for the lane would give crossed limits; both collapse to the lane's middle,
    // which keeps low <= high for the policy.
    if (g.low > g.high) g.low = g.high = (left + right) * 0.5f;
    return g;
}

}  // namespace

Autoplay::Autoplay(eng::Engine& engine, Mode mode) : m_Engine(engine), m_Mode(mode) {}

// A button counts only once its screen has practically finished fading in and takes raycasts. A
// screen without an alpha changer or canvas group has no fade to wait for, so the button's own
// state decides.
bool Autoplay::IsTappable(const eng::Button* button, const UICanvasBase* screen) {
    if (!button || !screen) return false;
    if (!button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return false;
    const UICanvasGroupAlphaChanger* changer = screen->CanvasGroupAlphaChanger();
    const eng::CanvasGroup* group = changer ? changer->CanvasGroup() : nullptr;
    return !group || (group->alpha() >= 0.99f && group->blocksRaycasts());
}

eng::Vector2 Autoplay::ScreenPointOf(const eng::Button& button) {
    const auto* rect = dynamic_cast<const eng::RectTransform*>(button.transform());
    // Without a rect there are no corners to project, so the position is used directly as screen
    // coordinates.
    if (!rect) return {button.transform()->position().x, button.transform()->position().y};
    std::array<eng::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    // The mean of the four corners is the middle of the rect whatever its pivot or rotation,
    // whereas the transform's position is the pivot and may lie on an edge.
    eng::Vector3 center = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const eng::Canvas* canvas = button.GetComponentInParent<eng::Canvas>();
    const eng::Camera* camera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    return eng::RectTransformUtility::WorldToScreenPoint(camera, center);
}

void Autoplay::PreUpdate() {
    // The release comes one call after the press and at the same stored point, even if the button
    // has moved or the state has changed meanwhile. Nothing else is injected in that call, and the
    // timer restarts so the next tap waits the full delay.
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
            // The win screen is tried first, then the lose screen. While neither can be tapped the
            // timer is held at zero, so the delay counts from the moment a button becomes usable.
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
            // In any other state a steering drag must not stay held, and waiting time gathered on
            // an earlier screen must not count for the next one.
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
    // Unscaled time keeps the delay running while the game's time scale is 0.
    m_ReadyTime += eng::Time::unscaledDeltaTime();
    if (m_ReadyTime < TAP_DELAY) return;
    // A finger still down from steering is lifted first and the tap is left to the next call. The
    // timer is kept, so that call presses without a new delay.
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
    // Only a group in the Move state is steered; in other states the finger is lifted, and a new
    // drag starts once the group moves again.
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
    // The lower bound keeps the division by slide * dt below finite when no game time passes.
    const float dt = std::max(eng::Time::deltaTime(), 1e-4f);
    const float slide = param->SlideSpeed() * param->SlideMag();
    // Gaps under 0.03 are left alone so the group does not jitter around its target. A slide of
    // zero also stops here, before it would be divided by. The finger stays down in both cases.
    if (std::fabs(error) < 0.03f || slide <= 0.0f) return;
    // A finger closes a good part of the gap each frame, never faster than a quick swipe.
    const float swipe = group->MaxSideStep(dt);
    const float move = std::clamp(error * 0.35f, -swipe, swipe);
    // Converts the sideways move into finger travel through the slide speed and the screen's dots
    // per inch. With a gap of 0.2, slide 10, dt 0.02 and 160 dpi, the move is 0.07 if the swipe
    // limit allows it, giving 0.07 / 0.2 * 160 = 56 pixels. On a screen 1000 wide the next line
    // cuts that to 50.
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

// Rates one object outside the steering path, using the same rules and effect reading. Without a
// stage there is no lane to measure, so only count, experience, type and step are filled in.
float Autoplay::ScoreObject(const StageObjectBase& object, const PlayerGroup& group, bool bossStage) {
    const AutoplayPolicy policy(ReadRules(group, bossStage));
    const StageManager* stage = group.Stage();
    Policy::Group g;
    if (stage) {
        g = ReadGroup(*stage, group);
    } else {
        g.count = group.Count();
        if (const Player::StatusData* status = group.CurrentStatusData()) {
            g.exp = status->Exp();
            g.type = status->MonsterType();
            g.step = status->Step();
        }
    }
    // Enemies are picked out first because ReadEffect has nothing to say about them.
    if (dynamic_cast<const Enemy*>(&object)) return policy.ScoreEnemy(g);
    return policy.ScoreEffect(g, ReadEffect(object));
}

float Autoplay::ChooseTargetX(const StageManager& stage, const PlayerGroup& group) {
    const Policy::Group g = ReadGroup(stage, group);
    const PlayerGroupParam* param = group.Param();
    const float speed = param ? param->ForwardMoveSpeed() * param->ForwardMoveSpeedMag() : 8.0f;
    const float z = group.transform()->position().z;
    // The look-ahead is a time, so a faster group sees further. The minimum speed of 1 keeps some
    // view ahead when the group is slow or standing.
    const float horizon = z + std::max(speed, 1.0f) * LOOK_AHEAD_TIME;
    const bool bossStage = stage.GetBoss() != nullptr;

    std::vector<Policy::Object> objects;
    for (const eng::Ref<StageObjectBase>& ref : stage.CreateStageObjectList()) {
        const StageObjectBase* object = ref.get();
        // The boss is not an object to dodge or collect; the policy learns of it through bossStage
        // alone.
        if (!object || object == static_cast<const StageObjectBase*>(stage.GetBoss())) continue;
        if (!object->gameObject()->activeInHierarchy() || object->IsHit()) continue;
        const bool isEnemy = dynamic_cast<const Enemy*>(object) != nullptr;
        if (isEnemy && !object->IsActive()) continue;
        // Panels and gates at or behind the last one processed no longer act; enemies behind are past.
        const float oz = object->transform()->position().z;
        if (!isEnemy && oz <= group.LastPassingPosZ()) continue;
        // Panels and gates stay in view until the group's full half-width plus 1 has passed them,
        // as members at the back can still touch them. With z = 20 and half = 1.5 they are kept
        // from 17.5 on, enemies from 19.
        if (oz < z - (isEnemy ? 1.0f : g.half + 1.0f) || oz > horizon) continue;
        objects.push_back(Read(*object, isEnemy));
    }
    // The rules are read afresh on each call, so changes to the group's monster entries take
    // effect in the next choice.
    return AutoplayPolicy(ReadRules(group, bossStage)).ChooseTargetX(g, std::move(objects));
}
