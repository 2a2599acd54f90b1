/*
 * Drives a crowd of Player units as one body: a state machine runs once a frame, and the results
 * are passed on to each unit in m_PlayerList. Awake has to come before Init, because it builds the
 * shared status record and the state machine and empties the unit list that Init then starts to
 * fill. Units enter and leave that list through the UnitGroup's add and remove events, which also
 * trigger a new formation. Settings such as paint, status and shooting target are stored in the
 * group as well as sent to the units, so a unit that joins later can be brought up to date.
 * Operations such as SetMoveActive or StartFightStaging pick an Init state, which prepares the
 * units and then hands over to a state that repeats.
 */
#include "src/units/PlayerGroup.h"

#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Enemy.h"
#include "src/common/AudioManager.h"
#include "src/effects/EffectManager.h"
#include "src/effects/EffectPlayer.h"
#include "src/stage/StageManager.h"
#include "src/units/PlayerGroupParam.h"
#include "src/units/Unit.h"
#include "src/units/UnitGroup.h"

#include <cmath>
#include <utility>

// Lists the scene-set fields. The run-time fields stay out and begin from their initialisers,
// Awake or later calls.
MR_DEFINE_TYPE(PlayerGroup, m_Param, m_NumOfGenerateFirstPlayer, m_NumOfCircle, m_InitMonsterType, m_UnitGroup,
               m_EnemySearchDistance, m_LevelGaugePoint, m_EffectPlayPointList)

namespace {

using Common::AudioManagment::AudioManager;
using Common::AudioManagment::SEParam;

// Without an AudioManager instance the sound is skipped, so game logic can call this
// unconditionally.
void PlaySE(SEParam::SEType type) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySE(type);
}

}  // namespace

PlayerGroup::PlayerGroup() = default;
PlayerGroup::~PlayerGroup() = default;

void PlayerGroup::Awake() {
    // Replaces the placeholder made in the header with zero circles, since m_NumOfCircle is known
    // only once the scene values are in. The radius stays 0 until CalcAlignmentPos takes it from a
    // unit.
    m_Alignment = UnitAlignment(m_NumOfCircle, 0.0f, ALIGNMENT_START_ANGLE);
    m_PlayerList.clear();
    m_GameInput = GameInput();
    // Squared once here because the enemy search takes a squared range: the default distance of 10
    // becomes 100.
    m_EnemySearchSqrDistance = m_EnemySearchDistance * m_EnemySearchDistance;

    // One record shared by the whole group. OnAddPlayer and SetExp read it without a null check,
    // so it must exist before any unit joins.
    m_CurrentStatusData = std::make_shared<Player::StatusData>();
    m_CurrentStatusData->SetInitMonsterType(m_InitMonsterType);
    m_CurrentStatusData->SetMonsterType(m_InitMonsterType);

    BuildStateMachine();
}

void PlayerGroup::OnDestroy() {
    // The unit group may already be gone when the scene is torn down. If it is still there, both
    // handlers are taken off so that it cannot call into a destroyed group.
    if (UnitGroup* unitGroup = m_UnitGroup.get()) {
        unitGroup->AddEvent.Remove(this, &PlayerGroup::OnAddPlayer);
        unitGroup->RemoveEvent.Remove(this, &PlayerGroup::OnRemovePlayer);
    }
}

// Maps each ActionState to a member function whose return value names the state to run next. A
// state that returns its own value repeats; one that returns another value hands over. A new
// ActionState needs an entry here as well as in the enum.
void PlayerGroup::BuildStateMachine() {
    StateFuncManager<int>::FuncList funcs;
    auto add = [&](ActionState state, int (PlayerGroup::*fn)()) {
        // The lambda captures this, so the table is valid only for this object at this address.
        funcs[static_cast<int>(state)] = [this, fn] { return (this->*fn)(); };
    };
    add(ActionState::None, &PlayerGroup::StateNone);
    add(ActionState::Init, &PlayerGroup::StateInit);
    add(ActionState::IdleInit, &PlayerGroup::StateIdleInit);
    add(ActionState::Idle, &PlayerGroup::StateIdle);
    add(ActionState::MoveInit, &PlayerGroup::StateMoveInit);
    add(ActionState::Move, &PlayerGroup::StateMove);
    add(ActionState::AttackInit, &PlayerGroup::StateAttackInit);
    add(ActionState::Attack, &PlayerGroup::StateAttack);
    add(ActionState::DeathInit, &PlayerGroup::StateDeathInit);
    add(ActionState::Death, &PlayerGroup::StateDeath);
    add(ActionState::GoalInit, &PlayerGroup::StateGoalInit);
    add(ActionState::Goal, &PlayerGroup::StateGoal);
    m_ActionStateManager.emplace(static_cast<int>(ActionState::None), std::move(funcs));
}

// A request made before Awake has built the machine is dropped, not remembered.
void PlayerGroup::ChangeState(ActionState state, bool immediately) {
    if (m_ActionStateManager) m_ActionStateManager->Change(static_cast<int>(state), immediately);
}

PlayerGroup::ActionState PlayerGroup::CurrentState() const {
    return m_ActionStateManager ? static_cast<ActionState>(m_ActionStateManager->CurrentState())
                                : ActionState::None;
}

void PlayerGroup::Update() {
    // Input is read before the state machine runs, so StateMove slides the group by this frame's
    // drag and not the previous one's.
    m_GameInput.InputUpdate();
    if (!m_ActionStateManager) return;
    m_ActionStateManager->Update();
    m_CurrentState = static_cast<ActionState>(m_ActionStateManager->CurrentState());
}

// ---- IFightTarget ----

bool PlayerGroup::IsFightReady() const {
    // Empty references are skipped here and in the two checks below, so a unit that no longer
    // exists cannot hold up the fight.
    for (const eng::Ref<Player>& p : m_PlayerList)
        if (Player* player = p.get(); player && !player->IsFightReady()) return false;
    return true;
}

bool PlayerGroup::IsFighting() const {
    for (const eng::Ref<Player>& p : m_PlayerList)
        if (Player* player = p.get(); player && !player->IsFighting()) return false;
    return true;
}

bool PlayerGroup::IsFightCompleted() const {
    for (const eng::Ref<Player>& p : m_PlayerList)
        if (Player* player = p.get(); player && !player->IsFightCompleted()) return false;
    return true;
}

// ---- Set-up ----

void PlayerGroup::Init(StageManager* stage) {
    m_Stage = stage;
    UnitGroup* unitGroup = m_UnitGroup.get();
    if (!unitGroup) return;
    // Both handlers are attached before any unit is created. Otherwise the first units would never
    // reach OnAddPlayer and would be missing from m_PlayerList.
    unitGroup->AddEvent.Add(this, &PlayerGroup::OnAddPlayer);
    unitGroup->RemoveEvent.Add(this, &PlayerGroup::OnRemovePlayer);
    unitGroup->Init(stage);
    AddUnits(m_NumOfGenerateFirstPlayer);
}

void PlayerGroup::AddUnits(int numOfPlayer) {
    UnitGroup* unitGroup = m_UnitGroup.get();
    if (!unitGroup || numOfPlayer <= 0) return;
    // Each joining unit would rearrange the whole formation; one rearrangement at the end gives the same
    // points, so a big increase costs one pass instead of one per unit.
    m_IsAddingUnits = true;
    unitGroup->AddUnit(transform(), numOfPlayer);
    // Cleared before the formation is computed, so that units joining singly afterwards are
    // arranged by OnAddPlayer again.
    m_IsAddingUnits = false;
    CalcAlignmentPos();
}

void PlayerGroup::SetEnableFireballAttack(bool isEnable) {
    m_IsEnableFireballAttack = isEnable;
    const PlayerGroupParam* param = m_Param.get();
    for (const eng::Ref<Player>& p : m_PlayerList) {
        Player* player = p.get();
        if (!player) continue;
        if (isEnable && param)
            player->StartFireballAttack(param->FireballAttackIntervalTime(), param->FireballSpeed(),
                                        param->FireballLifeTime());
        else
            player->StopFireballAttack();
    }
    // Sets what the group reports to its opponent as its way of fighting. StartFightStaging may
    // still lower it to None when no unit turns out to be a thrower.
    m_FightAttackType = isEnable ? AttackType::Fireball : AttackType::None;
}

void PlayerGroup::SetMoveActive(bool isActive) {
    if (CurrentState() == ActionState::Death) return;
    // Both choices go through an Init state, so the input switch and the units' status change
    // together with the group's state.
    ChangeState(isActive ? ActionState::MoveInit : ActionState::IdleInit);
}

void PlayerGroup::StartFightStaging(IFightTarget* target, bool isWin, float fireballSpeed,
                                    float fireballLifeTime, float fireballScale, int fightCount) {
    m_FightTarget = target;
    m_FightStagingFireballLifeTime = fireballLifeTime;
    // StateAttack adds to this count over many frames, so it must start at zero or a second fight
    // would end too early.
    m_FightEndWaitTimeCount = 0.0f;
    bool anyThrower = false;
    for (const eng::Ref<Player>& p : m_PlayerList) {
        if (Player* player = p.get()) {
            player->StartFightStaging(target, isWin, fireballSpeed, fireballLifeTime, fireballScale, fightCount);
            anyThrower = anyThrower || player->FightAttackType() == AttackType::Fireball;
        }
    }
    // A group none of whose models can throw fights like a group without fireballs: the boss then counts
    // its own landed fireballs instead of waiting for the group's.
    if (!anyThrower) m_FightAttackType = AttackType::None;
    // Comes last, after the target, life time and units are ready, because the attack states read
    // them.
    ChangeState(ActionState::AttackInit);
}

void PlayerGroup::MakeGoal() { ChangeState(ActionState::GoalInit); }

// ---- Units joining and leaving ----

void PlayerGroup::OnAddPlayer(Unit* unit) {
    Player* player = dynamic_cast<Player*>(unit);
    if (!player) return;

    // The first unit has no group monster to copy and joins directly. For later units, type and
    // step are read into locals before SetGroup, since joining can change the shared record they
    // come from.
    if (m_PlayerList.empty()) {
        player->SetGroup(this);
    } else {
        // The unit takes the group's monster before it reports to the shared status. Joined first, a
        // unit fresh from the pool would report the step of its own experience (step 1) as the group's,
        // and would then be set to that step instead of the group's.
        const GameDefine::PlayerMonsterType monsterType = m_CurrentStatusData->MonsterType();
        const int step = m_CurrentStatusData->Step();
        player->SetGroup(nullptr);
        player->SetUseMonster(monsterType);
        player->SetGroup(this);
        player->SetUseMonster(monsterType);
        player->SetStep(step);
    }
    // Appending keeps the list in joining order, which decides the formation point each unit gets.
    // From here on the unit is given the settings that earlier units received when they were
    // changed.
    m_PlayerList.emplace_back(player);
    player->SetActive(true);
    player->SetLaneIndex(m_LaneIndex);
    player->ChangeStatus(m_CurrentPlayerStatus);
    if (m_SprayTexture) player->SetTexture(m_SprayTexture);
    if (m_IsEnableFireballAttack) {
        if (const PlayerGroupParam* param = m_Param.get())
            player->StartFireballAttack(param->FireballAttackIntervalTime(), param->FireballSpeed(),
                                        param->FireballLifeTime());
        player->SetFireballAttackTarget(m_FireballAttackTarget.get());
    }
    // During AddUnits this is skipped for each unit, and AddUnits arranges the formation once at
    // the end.
    if (!m_IsAddingUnits) CalcAlignmentPos();
}

void PlayerGroup::OnRemovePlayer(Unit* unit) {
    Player* player = dynamic_cast<Player*>(unit);
    if (!player) return;

    for (auto it = m_PlayerList.begin(); it != m_PlayerList.end(); ++it) {
        if (it->get() == player) {
            // The loop must stop after erase, because erasing invalidates the iterator.
            m_PlayerList.erase(it);
            break;
        }
    }
    player->SetActive(false);
    CalcAlignmentPos();

    // The unit is already off the list here, so an empty list means the last one has just left.
    // The event comes at the very end, when the group's own data is up to date for its listeners.
    if (!m_PlayerList.empty()) return;
    PlaySE(SEParam::SEType::Death);
    OnDeathEvent.Invoke();
}

void PlayerGroup::CalcAlignmentPos() {
    if (m_PlayerList.empty()) return;
    Player* last = m_PlayerList.back().get();
    // The spacing for the whole formation comes from the unit that joined last, which works
    // because all units are kept on the same monster and step.
    m_Alignment.SetRadius(last ? last->GetRadius() : 0.0f);
    m_Alignment.CalcUnitPoints(Count());
    const std::vector<eng::Vector3>& points = m_Alignment.GetPointList(transform()->position());
    // Unit i takes point i. The second bound protects against a point list shorter than the unit
    // list; units beyond it stay where they are.
    for (size_t i = 0; i < m_PlayerList.size() && i < points.size(); ++i) {
        Player* player = m_PlayerList[i].get();
        if (!player) continue;
        // The unit is given its new centre and also placed there at once, so a change of formation
        // shows without a walk to the new spot.
        player->SetCenter(points[i]);
        player->transform()->SetPosition(points[i]);
    }
}

// ---- Changes carried to every unit ----

void PlayerGroup::Add(int numOfPlayer) {
    AddUnits(numOfPlayer);
    if (Effect::EffectManager* effects = Effect::EffectManager::Instance()) {
        if (Effect::EffectPlayer* effect =
                effects->Play(Effect::EffectType::MonsterIncrease, m_EffectPlayPointList, transform())) {
            // Read after AddUnits, so Length already covers the new units: a length of 1.5 gives a
            // scale of 3, the formation's full width.
            effect->transform()->SetLocalScale(eng::Vector3(1.0f) * 2.0f * m_Alignment.Length());
        }
    }
    PlaySE(SEParam::SEType::MonsterIncrease);
}

void PlayerGroup::Remove(int numOfPlayer) {
    // The list is not touched here. OnRemovePlayer takes units out when the unit group reports
    // them, so do not call this while looping over m_PlayerList.
    if (UnitGroup* unitGroup = m_UnitGroup.get()) unitGroup->RemoveUnit(numOfPlayer);
}

void PlayerGroup::Remove(Player* player) {
    if (UnitGroup* unitGroup = m_UnitGroup.get()) unitGroup->RemoveUnit(player);
}

bool PlayerGroup::TryGetPlayer(int index, Player*& player) const {
    player = nullptr;
    if (index < 0 || index >= Count()) return false;
    player = m_PlayerList[static_cast<size_t>(index)].get();
    return player != nullptr;
}

void PlayerGroup::PlayEvolutionEffect() {
    if (Effect::EffectManager* effects = Effect::EffectManager::Instance())
        effects->Play(Effect::EffectType::MonsterEvolution, m_EffectPlayPointList, transform());
}

void PlayerGroup::SetExp(int exp) {
    bool isStepUp = false;
    for (const eng::Ref<Player>& p : m_PlayerList) {
        Player* player = p.get();
        if (!player) continue;
        // The step belongs to the shared record, so the first unit to raise it changes it for all.
        // Going from step 1 to 2, the first unit sees 1 then 2 and later units see 2 and 2; the
        // flag therefore has to be kept across the loop, and the effect plays once.
        const int before = m_CurrentStatusData->Step();
        player->SetExp(exp);
        isStepUp = isStepUp || m_CurrentStatusData->Step() > before;
    }
    if (isStepUp) {
        PlayEvolutionEffect();
        PlaySE(SEParam::SEType::MonsterEvolution);
    }
    // A different step can change a unit's radius, so the spacing is worked out again even though
    // the number of units is the same.
    CalcAlignmentPos();
}

void PlayerGroup::SetUseMonster(GameDefine::MonsterAttribute monsterAttribute) {
    for (const eng::Ref<Player>& p : m_PlayerList)
        if (Player* player = p.get()) player->SetUseMonster(monsterAttribute);
    PlayEvolutionEffect();
    CalcAlignmentPos();
}

void PlayerGroup::SetUseMonster(GameDefine::PlayerMonsterType monsterType, int step) {
    for (const eng::Ref<Player>& p : m_PlayerList) {
        if (Player* player = p.get()) {
            // Type first, then step, the same order OnAddPlayer uses for a joining unit.
            player->SetUseMonster(monsterType);
            player->SetStep(step);
        }
    }
    PlayEvolutionEffect();
    CalcAlignmentPos();
}

void PlayerGroup::SetTexture(const std::shared_ptr<eng::Texture>& texture) {
    // Kept so that OnAddPlayer can paint units that join after the change.
    m_SprayTexture = texture;
    for (const eng::Ref<Player>& p : m_PlayerList)
        if (Player* player = p.get()) player->SetTexture(texture);
}

void PlayerGroup::SetFireballAttackTarget(eng::Transform* target) {
    m_FireballAttackTarget = target;
    for (const eng::Ref<Player>& p : m_PlayerList)
        if (Player* player = p.get()) player->SetFireballAttackTarget(target);
}

void PlayerGroup::ChangePlayerStatus(Player::Status status) {
    m_CurrentPlayerStatus = status;
    for (const eng::Ref<Player>& p : m_PlayerList)
        if (Player* player = p.get()) player->ChangeStatus(status);
}

// ---- Running ----

void PlayerGroup::UpdateClosestEnemy() {
    StageManager* stage = m_Stage.get();
    Enemy* enemy = nullptr;
    // A missing stage, a failed search and a null result are all treated as no enemy in range.
    if (!stage || !stage->TryGetClosestEnemy(transform(), m_EnemySearchSqrDistance, enemy) || !enemy) {
        m_ClosestEnemy = nullptr;
        // Every unit took the group's target when it joined or when it changed, so while the group has
        // none there is nothing to clear.
        if (m_FireballAttackTarget) SetFireballAttackTarget(nullptr);
        return;
    }
    // The same enemy as last frame needs no work, so the units are given a target only when it
    // changes.
    if (enemy == m_ClosestEnemy.get()) return;
    m_ClosestEnemy = enemy;
    SetFireballAttackTarget(enemy->transform());
}

void PlayerGroup::UpdateMove() {
    const PlayerGroupParam* param = m_Param.get();
    // Without the tuning asset there are no speeds to use, and the group stays where it is.
    if (!param) return;

    eng::Transform* t = transform();
    const eng::Vector3 pos = t->position();
    const float dt = eng::Time::deltaTime();
    const float d = m_GameInput.GetDelta().x;

    float newX = pos.x + d * param->SlideSpeed() * param->SlideMag() * dt;
    if (StageManager* stage = m_Stage.get()) {
        const float left = stage->MainLane().LeftEdge.x;
        const float right = stage->MainLane().RightEdge.x;
        // The formation's reach to each side. The limits below are moved inwards by it, so that
        // the outer units stay in the lane and not just the group's centre.
        const float a = m_Alignment.Length();
        // An extra gap on both sides. With edges -3 and 3, a reach of 1 and a limit rate of 0.1,
        // it is (2 + 2) * 0.1 * 0.5 = 0.2, so the centre may move from -1.8 to 1.8. With a reach
        // of 4, low is 1.1 and high is -1.1; they have crossed, and the centre 0 is used.
        const float margin = (std::fabs(left + a) + std::fabs(right - a)) * param->SlideLimitRate() * 0.5f;
        const float low = left + a + margin;
        const float high = right - a - margin;
        if (low > high)  // the formation is wider than the lane allows: it keeps to the lane's centre
            newX = (left + right) * 0.5f;
        else if (newX < low)
            newX = low;
        else if (newX > high)
            newX = high;
    }
    // Forward movement does not depend on the drag or the lane limits. It is scaled by frame time,
    // so the speed is the same at any frame rate.
    const float newZ = pos.z + param->ForwardMoveSpeed() * param->ForwardMoveSpeedMag() * dt;
    t->SetPosition(eng::Vector3(newX, pos.y, newZ));
}

// ---- States ----

int PlayerGroup::StateNone() { return static_cast<int>(ActionState::None); }
int PlayerGroup::StateInit() { return static_cast<int>(ActionState::IdleInit); }

int PlayerGroup::StateIdleInit() {
    // Turns input off while standing, so a drag made now is not meant for the run; StateMoveInit
    // turns it on again.
    m_GameInput.SetIsActive(false);
    ChangePlayerStatus(Player::Status::Idle);
    return static_cast<int>(ActionState::Idle);
}
int PlayerGroup::StateIdle() { return static_cast<int>(ActionState::Idle); }

int PlayerGroup::StateMoveInit() {
    m_GameInput.SetIsActive(true);
    ChangePlayerStatus(Player::Status::Move);
    return static_cast<int>(ActionState::Move);
}
int PlayerGroup::StateMove() {
    // The group advances only in this state, since UpdateMove is called from nowhere else. The
    // enemy search comes first and so measures from the position before this frame's step.
    UpdateClosestEnemy();
    UpdateMove();
    return static_cast<int>(ActionState::Move);
}

int PlayerGroup::StateAttackInit() {
    ChangePlayerStatus(Player::Status::Attack);
    return static_cast<int>(ActionState::Attack);
}

int PlayerGroup::StateAttack() {
    // The fight completes a unit only when it is hit after its last exchange; the boss throws a few
    // fireballs, so in a group of several most units are never hit again. The group's fight therefore
    // ends for every unit as soon as one unit has finished, or once the opponent has finished and its
    // last fireball has had its life time to land.
    bool anyCompleted = false;
    bool allCompleted = true;
    for (const eng::Ref<Player>& p : m_PlayerList) {
        if (Player* player = p.get()) {
            anyCompleted = anyCompleted || player->IsFightCompleted();
            allCompleted = allCompleted && player->IsFightCompleted();
        }
    }
    // Nothing is left to end. This also covers a group without units, where the flag keeps its
    // starting value, and it stops EndFightStaging from being called again once every unit reports
    // completion.
    if (allCompleted) return static_cast<int>(ActionState::Attack);

    bool endFight = anyCompleted;
    IFightTarget* target = m_FightTarget.get();
    if (!endFight && target && target->IsFightCompleted()) {
        // The count is compared before it grows. With a life time of 1 second and frames of 0.25,
        // four frames fill it and the fifth ends the fight.
        if (m_FightEndWaitTimeCount >= m_FightStagingFireballLifeTime)
            endFight = true;
        else
            m_FightEndWaitTimeCount += eng::Time::deltaTime();
    }
    if (endFight) {
        for (const eng::Ref<Player>& p : m_PlayerList)
            if (Player* player = p.get()) player->EndFightStaging();
    }
    // The attack state does not end by itself, even when the fight is over; an operation such as
    // SetMoveActive or MakeGoal has to move the group on.
    return static_cast<int>(ActionState::Attack);
}

int PlayerGroup::StateDeathInit() {
    ChangePlayerStatus(Player::Status::Death);
    return static_cast<int>(ActionState::Death);
}
// Holds by returning itself, and SetMoveActive refuses to leave it.
int PlayerGroup::StateDeath() { return static_cast<int>(ActionState::Death); }

int PlayerGroup::StateGoalInit() {
    ChangePlayerStatus(Player::Status::Goal);
    return static_cast<int>(ActionState::Goal);
}
// Holds like StateDeath, but SetMoveActive does not guard this state and can start the group
// running or idling again.
int PlayerGroup::StateGoal() { return static_cast<int>(ActionState::Goal); }
