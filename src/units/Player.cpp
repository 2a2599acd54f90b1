/*
 * Runs one unit of the player group as a state machine whose functions return the next state: Init
 * states do the entry work once, and the states they lead to wait for a command or a fight turn.
 * Experience drives the looks: the counter picks a step on the current type's level curve, the
 * step picks the model, and the results go into the status shared with the group. Level curves
 * must be looked up by Init before a type is chosen, because the model and progress calculations
 * stop without one. While running, the unit turns to its target and shoots on a timer. At the
 * goal, hits and finished damage motions decide when it may throw again, until its count is used
 * up and the win or lose state follows.
 */
#include "src/units/Player.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Shader.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Fireball.h"
#include "src/combat/FireballGenerator.h"
#include "src/effects/MaterialParametersChanger.h"
#include "src/stage/AttributePanel.h"
#include "src/stage/ExperiencePointPanel.h"
#include "src/stage/Gate.h"
#include "src/stage/MonsterGate.h"
#include "src/stage/Panel.h"
#include "src/stage/RiseAndFallPanel.h"
#include "src/stage/SprayGate.h"
#include "src/stage/StageManager.h"
#include "src/stage/StageObjectBase.h"
#include "src/units/Character.h"
#include "src/units/CharacterManagement.h"
#include "src/units/PlayerGroup.h"
#include "src/units/UnitGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// The level curve m_StepData is left out of the record's fields because it is run-time data that
// CharacterGroupData::Init fills from the table.
MR_DEFINE_RECORD(Player::CharacterGroupData, m_MonsterAttribute, m_MonsterType, m_CharacterGroup)
MR_DEFINE_TYPE(Player, m_TargetRotSpeed, m_ForwardRotSpeed, m_InitMotion, m_WalkMotion, m_AttackMotion,
               m_DamageMotion, m_DeathMotion, m_WinMotion, m_CharacterGroupDataList)

const int Player::TEXTURE_PROPERTY_ID = eng::Shader::PropertyToID("_BaseMap");

// ---- StatusData ----

void Player::StatusData::SetStep(int step) {
    // The event goes out before the value is stored, so a listener that reads Step() inside its
    // handler still gets the old step and must use the second argument for the new one. The two
    // setters below keep the same order.
    OnChangeStepEvent.Invoke(m_Step, step);
    m_Step = step;
}

void Player::StatusData::SetMonsterType(GameDefine::PlayerMonsterType type) {
    OnChangeMonsterEvent.Invoke(m_MonsterType, type);
    m_MonsterType = type;
}

void Player::StatusData::SetNextStepProgress(float progress) {
    OnChangeNextStepProgressEvent.Invoke(m_NextStepProgress, progress);
    m_NextStepProgress = progress;
}

// ---- CharacterGroupData ----

void Player::CharacterGroupData::Init() {
    // Each missing piece returns early and leaves m_StepData as it was, so a unit that had a curve
    // keeps working with it.
    const PlayerLevelDataTable* table = PlayerLevelDataTable::Instance();
    if (!table) return;
    const PlayerLevelDataTable::Data* data = nullptr;
    if (!table->TryGetDataFromPlayerMonsterType(m_MonsterType, data) || !data) return;
    m_StepData = *data;  // copy-assignment keeps the list's storage when the unit is handed out again
}

// ---- Player ----

Player::Player() = default;
Player::~Player() = default;

// Prepares what lasts for the unit's whole life; whatever must be fresh at each hand-out belongs
// in Init instead.
void Player::Awake() {
    Unit::Awake();
    BuildStateMachine();

    // The widest non-negative range, used until SetUseMonster narrows the top to the chosen type's
    // MaxExp.
    m_Exp.IdoClamp(0, std::numeric_limits<int>::max());
    m_Exp.ChangeValue.Add(this, &Player::OnExpChanged);

    // Built once and shared by every attack motion of the goal fight. The action fires partway
    // through the motion, so the fireball leaves with the gesture and not when the motion starts.
    m_FightStagingInsetActionDataList = std::make_shared<std::vector<InsetActionData>>();
    m_FightStagingInsetActionDataList->emplace_back([this] { FightFireballAttack(); },
                                                    FIGHT_FIREBALL_INVOKE_TIME);

    // All model groups start hidden; SetUseMonster later activates the one it selects and hides
    // the one before it.
    for (CharacterGroupData& data : m_CharacterGroupDataList)
        if (CharacterManagement* group = data.CharacterGroup()) group->gameObject()->SetActive(false);
}

void Player::OnDestroy() { m_Exp.ChangeValue.Remove(this, &Player::OnExpChanged); }

// Binds a member function to each ActionState. A function's return value is the state to be in
// next, so returning its own state means staying. The machine starts in None, which returns
// itself, and therefore rests until Init changes the state.
void Player::BuildStateMachine() {
    StateFuncManager<int>::FuncList funcs;
    auto add = [&](ActionState state, int (Player::*fn)()) {
        funcs[static_cast<int>(state)] = [this, fn] { return (this->*fn)(); };
    };
    add(State::None, &Player::StateNone);
    add(State::Init, &Player::StateInit);
    add(State::IdleInit, &Player::StateIdleInit);
    add(State::Idle, &Player::StateIdle);
    add(State::MoveInit, &Player::StateMoveInit);
    add(State::Move, &Player::StateMove);
    add(State::AttackInit, &Player::StateAttackInit);
    add(State::Attack, &Player::StateAttack);
    add(State::DeathInit, &Player::StateDeathInit);
    add(State::Death, &Player::StateDeath);
    add(State::GoalInit, &Player::StateGoalInit);
    add(State::Goal, &Player::StateGoal);
    add(State::LoseInit, &Player::StateLoseInit);
    add(State::Lose, &Player::StateLose);
    add(State::WinInit, &Player::StateWinInit);
    add(State::Win, &Player::StateWin);
    m_ActionStateManager.emplace(static_cast<int>(State::None), std::move(funcs));
}

void Player::ChangeState(ActionState state, bool immediately) {
    if (m_ActionStateManager) m_ActionStateManager->Change(static_cast<int>(state), immediately);
}

// Asks the machine itself, since m_CurrentState is refreshed in Update and would lag behind a
// change made by ChangeState in between.
Player::ActionState Player::CurrentState() const {
    return m_ActionStateManager ? static_cast<ActionState>(m_ActionStateManager->CurrentState()) : State::None;
}

void Player::Update() {
    if (!m_ActionStateManager) return;
    m_ActionStateManager->Update();
    m_CurrentState = static_cast<ActionState>(m_ActionStateManager->CurrentState());
}

// Must run before SetGroup or SetUseMonster on a new unit: these read the level curves loaded
// here, and without a curve they set no experience range, no status bounds and no step. Shooting
// is switched off so that a reused unit does not keep its former target and timing.
void Player::Init(StageManager* /*stage*/) {
    // A unit handed out again after it lost a fight shows its model again.
    if (m_IsModelHiddenAfterLose)
        if (Character* character = CurrentCharacter()) character->SetActive(true);
    m_IsModelHiddenAfterLose = false;
    m_IsLoseMotionPlaying = false;
    StopFireballAttack();
    SetLevel(GameDefine::MIN_LEVEL);
    for (CharacterGroupData& data : m_CharacterGroupDataList)
        data.Init();
    ChangeState(State::Init, true);
}

// ---- Monster, experience and step ----

const Player::CharacterGroupData* Player::CurrentCharacterGroupData() const {
    // The index is -1 until a type has been set, so callers must expect null here and from the two
    // getters built on this one.
    if (m_CurrentCharacterGroupData < 0 ||
        m_CurrentCharacterGroupData >= static_cast<int>(m_CharacterGroupDataList.size()))
        return nullptr;
    return &m_CharacterGroupDataList[static_cast<size_t>(m_CurrentCharacterGroupData)];
}

CharacterManagement* Player::CurrentCharacterGroup() const {
    const CharacterGroupData* data = CurrentCharacterGroupData();
    return data ? data->CharacterGroup() : nullptr;
}

Character* Player::CurrentCharacter() const {
    CharacterManagement* group = CurrentCharacterGroup();
    return group ? group->CurrentCharacter() : nullptr;
}

// The status is stored before the type switch because SetUseMonster writes the new type and its
// bounds into it. With null the unit keeps its current model but has no status to write to.
void Player::SetGroup(PlayerGroup* playerGroup) {
    m_PlayerGroup = playerGroup;
    m_CurrentStatusData = playerGroup ? playerGroup->SharedStatusData() : nullptr;
    if (m_CurrentStatusData) SetUseMonster(m_CurrentStatusData->MonsterType());
}

// Just the active group is subscribed. SetUseMonster pairs this with Unsubscribe on the group it
// leaves; otherwise a group used twice would report each death and hit twice.
void Player::Subscribe(CharacterManagement* group) {
    if (!group) return;
    group->OnDeathEvent.Add(this, &Player::OnCharacterDeathEvent);
    group->OnHitFireballEvent.Add(this, &Player::OnCharacterHitFireballEvent);
}

void Player::Unsubscribe(CharacterManagement* group) {
    if (!group) return;
    group->OnDeathEvent.Remove(this, &Player::OnCharacterDeathEvent);
    group->OnHitFireballEvent.Remove(this, &Player::OnCharacterHitFireballEvent);
}

// Switches type in a fixed order: show the new group, carry step and motion over from the old one,
// set the experience range, move the index, fill the status, then recompute model and progress.
// The old group must be read before the index moves, since CurrentCharacterGroup goes by that
// index, and ChangeModel must come after it to use the new curve.
void Player::SetUseMonster(GameDefine::PlayerMonsterType monsterType) {
    int index = -1;
    for (size_t i = 0; i < m_CharacterGroupDataList.size(); ++i) {
        if (m_CharacterGroupDataList[i].m_MonsterType == monsterType) {
            index = static_cast<int>(i);
            break;
        }
    }
    // An unknown type, or the one already in use, ends here before any status event is raised.
    if (index < 0 || index == m_CurrentCharacterGroupData) return;

    CharacterGroupData& next = m_CharacterGroupDataList[static_cast<size_t>(index)];
    CharacterManagement* nextGroup = next.CharacterGroup();
    if (nextGroup) {
        nextGroup->gameObject()->SetActive(true);
        Subscribe(nextGroup);
    }

    // On the first switch there is no old group, so nothing is carried over and ChangeModel alone
    // picks the step.
    if (CharacterManagement* oldGroup = CurrentCharacterGroup()) {
        oldGroup->gameObject()->SetActive(false);
        Unsubscribe(oldGroup);
        if (nextGroup) {
            nextGroup->TryStepChange(oldGroup->CurrentStep());
            nextGroup->ChangeAnimationState(oldGroup->CurrentAnimationState());
        }
    }

    if (const PlayerLevelDataTable::Data* stepData = next.StepData()) m_Exp.IdoClamp(0, stepData->MaxExp);

    m_CurrentCharacterGroupData = index;
    // The bounds are written after SetMonsterType, so a listener to the monster event still reads
    // the previous type's bounds.
    if (StatusData* status = m_CurrentStatusData.get()) {
        status->SetMonsterType(monsterType);
        if (const PlayerLevelDataTable::Data* stepData = next.StepData()) {
            status->SetMinExp(stepData->MinExp);
            status->SetMaxExp(stepData->MaxExp);
            status->SetMinStep(stepData->MinStep);
            status->SetMaxStep(stepData->MaxStep);
        }
    }

    ChangeModel();
    CalcNextStepProgress();
}

// The loop does not stop at a match: with two entries of the same attribute it switches to both in
// turn and ends on the later one. The attribute is stored in the status even when no entry
// matches.
void Player::SetUseMonster(GameDefine::MonsterAttribute monsterAttribute) {
    for (size_t i = 0; i < m_CharacterGroupDataList.size(); ++i) {
        const CharacterGroupData& data = m_CharacterGroupDataList[i];
        if (data.m_MonsterAttribute == monsterAttribute) SetUseMonster(data.m_MonsterType);
    }
    if (StatusData* status = m_CurrentStatusData.get()) status->SetMonsterAttribute(monsterAttribute);
}

// Sets the counter, brings the shared status in line, handles the fall below the range, then
// recomputes step and progress from the result.
void Player::SetExp(int exp) {
    m_Exp.SetValue(exp);
    // A counter that stood on a bound reports nothing when pushed beyond a bound (0 to past the top in
    // one panel, or below 0 from 0). The group's shared experience must still follow the clamped value,
    // or the next experience panel would count from the stale one.
    if (StatusData* status = m_CurrentStatusData.get(); status && status->Exp() != m_Exp.Value())
        status->SetExp(m_Exp.Value());
    // Tests the requested value, because the clamped counter can no longer show the fall. With a
    // minimum of 0, a request of -5 leaves the counter at 0 but still returns the group to its
    // initial type and step 1; a request of exactly 0 keeps the type.
    if (exp < m_Exp.Min()) {
        if (StatusData* status = m_CurrentStatusData.get()) {
            SetUseMonster(status->InitMonsterType());
            status->SetExp(m_Exp.Value());
        }
        if (CharacterManagement* group = CurrentCharacterGroup()) group->TryStepChange(1);
    }
    ChangeModel();
    CalcNextStepProgress();
}

// Goes through experience instead of setting the step directly, so counter, model and progress
// stay in agreement. Without a level curve nothing changes.
void Player::SetStep(int step) {
    const CharacterGroupData* data = CurrentCharacterGroupData();
    const PlayerLevelDataTable::Data* stepData = data ? data->StepData() : nullptr;
    if (!stepData) return;
    m_Exp.SetValue(stepData->GetExp(step));
    ChangeModel();
    CalcNextStepProgress();
}

// Copies counter changes into the shared status. CalcNextStepProgress reads the experience from
// there and not from m_Exp, so this has to happen before it runs.
void Player::OnExpChanged(int value) {
    if (StatusData* status = m_CurrentStatusData.get()) status->SetExp(value);
}

// Derives the step from experience and shows its model. The status receives the step even when the
// group has no model for it and keeps the old one visible.
void Player::ChangeModel() {
    const CharacterGroupData* data = CurrentCharacterGroupData();
    const PlayerLevelDataTable::Data* stepData = data ? data->StepData() : nullptr;
    if (!stepData) return;

    const int step = stepData->GetStep(m_Exp.Value());
    if (CharacterManagement* group = data->CharacterGroup()) group->TryStepChange(step);
    if (StatusData* status = m_CurrentStatusData.get()) status->SetStep(step);

    // SetTexture paints just the visible model, so the group's spray texture is applied again
    // after each possible model change.
    PlayerGroup* playerGroup = m_PlayerGroup.get();
    if (playerGroup && playerGroup->SprayTexture()) SetTexture(playerGroup->SprayTexture());
}

// Expects ChangeModel to have stored the step already. Progress is first set to 0, which is what
// remains when there is no curve; a normal call therefore raises the progress event twice, once
// for the reset and once for the result.
void Player::CalcNextStepProgress() {
    StatusData* status = m_CurrentStatusData.get();
    if (!status) return;
    status->SetNextStepProgress(0.0f);

    const CharacterGroupData* data = CurrentCharacterGroupData();
    const PlayerLevelDataTable::Data* stepData = data ? data->StepData() : nullptr;
    if (!stepData) return;

    const int a = stepData->GetExp(status->Step());
    const int b = stepData->GetExp(status->Step() + 1);
    // Stays full when the next step needs no more experience than this one or its threshold is not
    // positive, which also avoids dividing by zero. Otherwise it is the share of the way covered:
    // with steps starting at 100 and 300 and experience 150, (150 - 100) / (300 - 100) = 0.25. The
    // subtractions use double so that large int values cannot overflow.
    float progress = 1.0f;
    if (a != b && b > 0)
        progress = static_cast<float>(static_cast<double>(status->Exp()) - a) / static_cast<float>(
                       static_cast<double>(b) - a);
    status->SetNextStepProgress(progress);
}

void Player::SetTexture(const std::shared_ptr<eng::Texture>& texture) {
    Character* character = CurrentCharacter();
    if (!character || !character->MaterialChanger()) return;
    character->MaterialChanger()->SetTexture(TEXTURE_PROPERTY_ID, texture);
}

float Player::GetRadius() const {
    Character* character = CurrentCharacter();
    return character ? character->Radius() : 0.0f;
}

// ---- Automatic shooting ----

void Player::StartFireballAttack(float time, float speed, float lifeTime) {
    m_FireballTarget = nullptr;
    m_IsEnableFireballAttack = true;
    m_FireballAttackIntervalTime = time;
    m_FireballAttackIntervalTimeCount = time;
    m_FireballSpeed = speed;
    m_FireballLifeTime = lifeTime;
}

void Player::StopFireballAttack() {
    m_FireballTarget = nullptr;
    m_IsEnableFireballAttack = false;
    m_FireballAttackIntervalTime = 0.0f;
    m_FireballAttackIntervalTimeCount = 0.0f;
    m_FireballSpeed = 0.0f;
    m_FireballLifeTime = 0.0f;
}

void Player::SetFireballAttackTarget(eng::Transform* target) { m_FireballTarget = target; }

// The height difference is dropped so that the unit turns about the vertical axis and does not
// tilt towards a higher or lower target.
eng::Quaternion Player::FlatLookRotation(const eng::Vector3& targetPos) const {
    eng::Vector3 dir = targetPos - transform()->position();
    dir.y = 0.0f;
    return eng::Quat::LookRotation(dir, eng::Vec::up);
}

// Writes to the rigidbody when there is one, the same source FireballAttackUpdate reads from, so
// both work on one rotation.
void Player::SetRotation(const eng::Quaternion& rotation) {
    if (eng::Rigidbody* rigid = m_Rigid.get())
        rigid->SetRotation(rotation);
    else
        transform()->SetRotation(rotation);
}

// Called from StateMove alone, so a unit that stands, fights or has reached the goal neither turns
// nor shoots here.
void Player::FireballAttackUpdate() {
    CharacterManagement* group = CurrentCharacterGroup();
    if (!group || !m_IsEnableFireballAttack) return;

    const float dt = eng::Time::deltaTime();
    eng::Transform* target = m_FireballTarget.get();
    const eng::Quaternion current = m_Rigid ? m_Rigid->rotation() : transform()->rotation();
    // Turns by a fraction of the remaining angle per frame: at speed 10 and a frame of 0.02 s the
    // fraction is 0.2, quick at first and slower near the end. Without a target it eases back to
    // the identity rotation at its own speed.
    const eng::Quaternion next =
        target ? eng::Quat::Slerp(current, FlatLookRotation(target->position()), m_TargetRotSpeed * dt)
               : eng::Quat::Slerp(current, eng::Quat::Identity(), m_ForwardRotSpeed * dt);
    // Facing straight ahead already: no write, so a crowd that runs without a target costs nothing here.
    if (next != current) SetRotation(next);

    // The timer stands still without a target and resumes from the same count when one is set.
    if (!target) return;
    // The update that fills the timer does not shoot; the next one does. With an interval of 1 s
    // and frames of 0.25 s, four updates bring the count from 0 to 1 and the fifth fires.
    if (m_FireballAttackIntervalTimeCount < m_FireballAttackIntervalTime) {
        m_FireballAttackIntervalTimeCount += dt;
    } else {
        m_FireballAttackIntervalTimeCount = 0.0f;
        group->FireballAttack(m_FireballSpeed, m_FireballLifeTime);
    }
}

// ---- Status from the group ----

void Player::ChangeStatus(Status status) {
    if (!IsActive()) return;
    switch (status) {
        case Status::Idle:
            ChangeState(State::IdleInit);
            break;
        case Status::Move:
            ChangeState(State::MoveInit);
            break;
        case Status::Attack:
            // Turns to the opponent at once, without easing. StartFightStaging must have set the
            // target by now, as StateAttackInit also waits until that target is ready.
            if (IFightTarget* target = m_FightStagingFireballTarget.get())
                if (eng::Transform* t = target->transform()) SetRotation(FlatLookRotation(t->position()));
            ChangeState(State::AttackInit);
            break;
        case Status::Death:
            ChangeState(State::DeathInit);
            break;
        case Status::Goal:
            SetRotation(eng::Quat::Identity());
            ChangeState(State::GoalInit);
            break;
    }
}

void Player::PlayMotion(MotionType motion, std::function<void()> endCallback,
                        InsetActionDataList insetActionDataList) {
    if (CharacterManagement* group = CurrentCharacterGroup())
        group->ChangeAnimationState(static_cast<int>(motion), std::move(endCallback),
                                    std::move(insetActionDataList));
}

// ---- Stage objects ----

namespace {

// Objects of one row stand at the same Z.
constexpr float ROW_Z_TOLERANCE = 0.01f;

}  // namespace

// Starts with the touched object as the answer but at the largest possible distance, so the first
// object that qualifies replaces it. Example: the group stands at X 0 and reaches 1.5 to each
// side; the touched panel spans -3 to -0.5 (centre -1.75) and its neighbour 0.5 to 2.5 (centre
// 1.5). The neighbour is within reach and nearer, so it is chosen.
StageObjectBase* Player::RowChoice(const PlayerGroup& group, StageObjectBase& touched) {
    StageManager* stage = group.Stage();
    if (!stage) return &touched;
    const float z = touched.transform()->position().z;
    const float groupX = group.transform()->position().x;
    const float half = group.Alignment().Length() + group.Alignment().Radius();
    StageObjectBase* best = &touched;
    float bestDistance = std::numeric_limits<float>::max();
    for (const eng::Ref<StageObjectBase>& ref : stage->CreateStageObjectList()) {
        StageObjectBase* object = ref.get();
        // Used or inactive objects do not compete. The touched one is exempt, so it still counts
        // if it has been marked as hit already.
        if (!object || (object != &touched && (object->IsHit() || !object->IsActive() ||
                                               !object->gameObject()->activeInHierarchy())))
            continue;
        const bool panelOrGate = dynamic_cast<Panel*>(object) || dynamic_cast<Gate*>(object);
        if (object->LaneIndex() != touched.LaneIndex() || !panelOrGate) continue;
        if (std::fabs(object->transform()->position().z - z) > ROW_Z_TOLERANCE) continue;
        float minX = 0.0f, maxX = 0.0f;
        object->ExtentX(minX, maxX);
        // Only an object the group reaches competes (the touched one reaches it by being touched).
        if (object != &touched && (maxX < groupX - half || minX > groupX + half)) continue;
        const float distance = std::fabs((minX + maxX) * 0.5f - groupX);
        // The list holds the objects in the order of their rows: on a tie the first listed stays.
        if (distance < bestDistance - 1e-4f) {
            bestDistance = distance;
            best = object;
        }
    }
    return best;
}

bool Player::CheckStageObjectProcessing(StageObjectBase* stageObject, bool isDistanceCheck) {
    if (!stageObject) return false;
    if (isDistanceCheck) {
        PlayerGroup* group = m_PlayerGroup.get();
        if (!group) return false;
        const float z = stageObject->transform()->position().z;
        // Once one unit has set this Z, other units touching the same object, or another at that
        // Z, are turned away here, so the group takes the effect once and not once per unit.
        if (z <= group->LastPassingPosZ()) return false;
        // Objects side by side in one row: the one whose centre is nearest the group's takes it, whichever
        // was touched first; a farther one touched first is used up without acting.
        if (RowChoice(*group, *stageObject) != stageObject) return false;
        // Reached by the chosen object alone. A rejected neighbour leaves the Z as it was, so the
        // nearer object can still act when it is touched.
        group->SetLastPassingPosZ(z);
    }
    return LaneIndex() == stageObject->LaneIndex();
}

// Like the handlers below, it passes the effect to the group and not to this unit, and answers
// true even when there is no group to change.
bool Player::OnHitAttributePanel(AttributePanel* panel) {
    if (PlayerGroup* group = m_PlayerGroup.get(); group && panel) group->SetUseMonster(panel->AttributeValue);
    return true;
}

bool Player::OnHitExperiencePointPanel(ExperiencePointPanel* panel) {
    if (PlayerGroup* group = m_PlayerGroup.get(); group && panel) group->SetExp(panel->ExpValue());
    return true;
}

bool Player::OnHitRiseAndFallPanel(RiseAndFallPanel* panel) {
    PlayerGroup* group = m_PlayerGroup.get();
    if (!group || !panel) return true;
    const int n = panel->CountValue();
    // Remove takes a positive count, so -3 becomes Remove(3). The lowest int has no positive
    // counterpart and negating it would overflow, so the highest int stands in for it.
    if (n < 0)
        group->Remove(n == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -n);
    else
        group->Add(n);
    return true;
}

bool Player::OnHitMonsterGate(MonsterGate* gate) {
    if (PlayerGroup* group = m_PlayerGroup.get(); group && gate)
        group->SetUseMonster(gate->DataValue().MonsterType(), gate->DataValue().Step());
    return true;
}

bool Player::OnHitSprayGate(SprayGate* gate) {
    if (PlayerGroup* group = m_PlayerGroup.get(); group && gate) group->SetTexture(gate->TextureValue());
    return true;
}

// ---- Character events ----

void Player::OnCharacterDeathEvent(CharacterManagement* /*characterGroup*/, Character* /*character*/) {
    if (CurrentState() != State::Move) return;
    if (UnitGroup* unitGroup = GetUnitGroup()) unitGroup->RemoveUnit(this);
}

// Drives the turns of the goal fight. The unit is not ready while it staggers, and the end of the
// damage motion makes it ready and free to throw again. Hits raise the count for a model that
// cannot throw; a thrower's count rises in FightFireballAttack. With a fight count of 3, a
// non-thrower finishes on its third hit, a thrower on the first hit after its third throw.
void Player::OnCharacterHitFireballEvent(CharacterManagement* /*characterGroup*/, Character* /*character*/) {
    const ActionState state = CurrentState();
    if (state != State::AttackInit && state != State::Attack) return;
    m_IsFightReady = false;
    if (m_FightAttackType == AttackType::None && m_FightStagingAttackCount < m_NumOfFightStagingAttack)
        ++m_FightStagingAttackCount;
    if (m_FightStagingAttackCount >= m_NumOfFightStagingAttack) {
        EndFightStaging();
        return;
    }
    if (CurrentCharacterGroup()) {
        // Clearing m_IsFighting here is what lets StateAttack go back to AttackInit, so a thrower
        // waits for a hit and its stagger between two throws.
        PlayMotion(m_DamageMotion, [this] {
            PlayMotion(m_InitMotion);
            m_IsFightReady = true;
            m_IsFighting = false;
        });
    }
}

// ---- Fight at the goal ----

void Player::StartFightStaging(IFightTarget* target, bool isWin, float fireballSpeed, float fireballLifeTime,
                               float fireballScale, int fightCount) {
    m_FightStagingFireballTarget = target;
    m_IsFightStagingWin = isWin;
    m_FightStagingFireballSpeed = fireballSpeed;
    m_FightStagingFireballLifeTime = fireballLifeTime;
    m_FightStagingFireballScale = fireballScale;
    m_NumOfFightStagingAttack = fightCount;
    m_FightThrows = 0;
    m_IsFightReady = true;
    m_IsFightCompleted = false;
    Character* character = CurrentCharacter();
    m_FightAttackType =
        character && character->IsEnableFireballAttack() ? AttackType::Fireball : AttackType::None;
}

void Player::EndFightStaging() {
    // A second call must not restart the win or lose motion, for example when the group ends the
    // fight after a last hit already did.
    if (m_IsFightCompleted) return;
    m_IsFightCompleted = true;
    m_IsFightReady = true;
    m_IsFighting = false;
    ChangeState(m_IsFightStagingWin ? State::WinInit : State::LoseInit);
}

// A unit without a group has no one to wait for and counts as ready, whereas a missing target
// below counts as not ready and holds the attack back.
bool Player::IsGroupFightReady() const {
    PlayerGroup* group = m_PlayerGroup.get();
    return !group || group->IsFightReady();
}

bool Player::IsTargetFightReady() const {
    IFightTarget* target = m_FightStagingFireballTarget.get();
    return target && target->IsFightReady();
}

// Runs from the attack motion's timed action. Every early return comes before the counters, so a
// fireball that could not be created does not use up a throw.
void Player::FightFireballAttack() {
    Character* character = CurrentCharacter();
    FireballGenerator* generator = FireballGenerator::Instance();
    IFightTarget* target = m_FightStagingFireballTarget.get();
    if (!character || !generator || !target || !target->transform()) return;

    eng::Transform* point = character->FireballInstancePoint();
    const eng::Vector3 startPos = point ? point->position() : character->transform()->position();
    Fireball* fireball = nullptr;
    if (!generator->TryGetFireball(character->GetFireballType(), character, startPos, fireball) || !fireball)
        return;
    fireball->SetScale(m_FightStagingFireballScale);
    // The direction is measured between the two transforms, not from the launch point, so the shot
    // flies parallel to that line from wherever it starts.
    const eng::Vector3 dir =
        eng::Vec::Normalized(target->transform()->position() - character->transform()->position());
    fireball->StartMove(dir, m_FightStagingFireballSpeed, m_FightStagingFireballLifeTime);
    ++m_FightStagingAttackCount;
    ++m_FightThrows;
}

// ---- States ----

int Player::StateNone() { return static_cast<int>(State::None); }
// Passes straight on to IdleInit, so a unit handed out begins with its idle motion.
int Player::StateInit() { return static_cast<int>(State::IdleInit); }

int Player::StateIdleInit() {
    PlayMotion(m_InitMotion);
    return static_cast<int>(State::Idle);
}
int Player::StateIdle() { return static_cast<int>(State::Idle); }

int Player::StateMoveInit() {
    PlayMotion(m_WalkMotion);
    return static_cast<int>(State::Move);
}
int Player::StateMove() {
    FireballAttackUpdate();
    return static_cast<int>(State::Move);
}

// Waits by returning itself until the unit is free and both its group and its target are ready. A
// model that cannot throw goes on to Attack without a motion and without setting m_IsFighting; its
// part is to take hits.
int Player::StateAttackInit() {
    if (m_IsFighting || !IsGroupFightReady() || !IsTargetFightReady()) return static_cast<int>(State::AttackInit);
    if (m_FightAttackType != AttackType::Fireball) return static_cast<int>(State::Attack);
    m_IsFighting = true;
    PlayMotion(m_AttackMotion, {}, m_FightStagingInsetActionDataList);
    return static_cast<int>(State::Attack);
}

// Starts another round while attacks are left. With a count of 2, the second throw brings the
// count to 2 and the unit then stays here until a hit or the group ends its fight.
int Player::StateAttack() {
    if (!m_IsFighting && IsGroupFightReady() && IsTargetFightReady() &&
        m_FightStagingAttackCount < m_NumOfFightStagingAttack)
        return static_cast<int>(State::AttackInit);
    return static_cast<int>(State::Attack);
}

// The unit is released before the event is raised, so listeners receive one that has already been
// given back.
int Player::StateDeathInit() {
    PlayMotion(m_DeathMotion);
    Release();
    DeathEvent.Invoke(this);
    return static_cast<int>(State::Death);
}
int Player::StateDeath() { return static_cast<int>(State::Death); }

// The win motion plays once and its end callback returns the model to idle, while the state stays
// Goal.
int Player::StateGoalInit() {
    PlayMotion(m_WinMotion, [this] { PlayMotion(m_InitMotion); });
    return static_cast<int>(State::Goal);
}
int Player::StateGoal() { return static_cast<int>(State::Goal); }

int Player::StateLoseInit() {
    // The monster that lost shrinks away; once the motion is over nothing of it stays on the ground.
    m_IsLoseMotionPlaying = CurrentCharacterGroup() != nullptr;
    PlayMotion(m_DeathMotion, [this] {
        m_IsLoseMotionPlaying = false;
        if (Character* character = CurrentCharacter()) {
            // Hides the model and notes it, so that Init can show it again when the unit is
            // reused.
            character->SetActive(false);
            m_IsModelHiddenAfterLose = true;
        }
    });
    return static_cast<int>(State::Lose);
}
int Player::StateLose() { return static_cast<int>(State::Lose); }

// Plays the same motions as GoalInit but ends in its own state, so CurrentState can tell a won
// fight from a plain arrival at the goal.
int Player::StateWinInit() {
    PlayMotion(m_WinMotion, [this] { PlayMotion(m_InitMotion); });
    return static_cast<int>(State::Win);
}
int Player::StateWin() { return static_cast<int>(State::Win); }
