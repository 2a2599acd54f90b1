/*
 * Turns the rows of a stage table into scene objects and keeps track of them while the stage runs.
 * Init sets up the cameras, the lanes and the goal and death subscriptions; Create depends on
 * those lanes and returns at once without them. Create places a template copy for a row through
 * CreateObject, and a goal row also goes to BuildGoal. The created objects are kept in lists that
 * SetUpdate, TryGetClosestEnemy and DestroyCreateObject walk, while the two event handlers set
 * flags.
 */
#include "src/stage/StageManager.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Asset.h"
#include "engine/serialize/Reflect.h"
#include "src/camera/CameraManager.h"
#include "src/combat/Boss.h"
#include "src/combat/Enemy.h"
#include "src/combat/FireballGenerator.h"
#include "src/common/GameDefine.h"
#include "src/game/GameParam.h"
#include "src/stage/Goal.h"
#include "src/stage/LaneManager.h"
#include "src/stage/NumberPanel.h"
#include "src/stage/Panel.h"
#include "src/stage/Road.h"
#include "src/stage/SpriteGate.h"
#include "src/stage/SpritePanel.h"
#include "src/stage/SprayGate.h"
#include "src/stage/StageObjectBase.h"
#include "src/stage/StageObjectPrefabList.h"
#include "src/units/PlayerGroup.h"
#include "src/units/PlayerGroupParam.h"

#include <algorithm>
#include <cmath>
#include <limits>

MR_DEFINE_RECORD(StageManager::StageCamera, m_CameraList)
MR_DEFINE_TYPE(StageManager, m_Width, m_LaneDataList, m_CameraList, m_RunCamera, m_StartRoad, m_Road, m_Goal,
               m_PlayerGroup, m_StageObjectPrefabList)

namespace {

using ObjectType = GameDefine::ObjectType;
using Kind = StageObjectPrefabList::StageObjectType::Value;

// A table value as an integer: truncated toward zero; values beyond int saturate and NaN gives 0
// (a plain conversion of those would be undefined).
int Truncate(float value) {
    // NaN is tested first because it fails both comparisons below. 2147483647 has no exact float
    // and becomes 2^31, so >= catches it; the next smaller float, 2147483520, fits an int.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The row's choice (1-based in the table) as a 0-based index.
int ChoiceIndex(float value) {
    const int choice = Truncate(value);
    // The smallest int minus 1 would overflow, so it gives -1, like a table value of 0. A value of
    // 2.9 truncates to 2 and gives index 1.
    return choice == std::numeric_limits<int>::min() ? -1 : choice - 1;
}

// The instance as the class its row kind needs; a warning when the template carries another class.
template <class T>
T* As(StageObjectBase* object, const StageDataTable::Data& row) {
    T* t = dynamic_cast<T*>(object);
    if (!t)
        eng::Log::Warning("Stage {} row of kind {}: the template '{}' is not a {}", row.StageId, row.ObjectType,
                          object->gameObject()->name(), T::StaticType().name());
    return t;
}

}  // namespace

// ---- StageCamera ----

bool StageManager::StageCamera::TryGetCamera(int stageId, eng::VirtualCamera*& camera) const {
    camera = nullptr;
    // A stage number outside 1..size leaves all the cameras as they were. Stage 3 uses slot 2.
    if (stageId <= 0 || m_CameraList.size() < static_cast<size_t>(stageId)) return false;
    for (const eng::Ref<eng::VirtualCamera>& vCam : m_CameraList)
        if (vCam) vCam->gameObject()->SetActive(false);
    // Comes after the loop because the chosen camera is in that list too and would be switched off
    // again. An empty slot still returns true, with a null camera.
    camera = m_CameraList[static_cast<size_t>(stageId) - 1].get();
    if (camera) camera->gameObject()->SetActive(true);
    return true;
}

// ---- StageManager ----

StageManager::StageManager() = default;
StageManager::~StageManager() = default;

void StageManager::Awake() {
    m_IsPlayerGoal = false;
    m_IsPlayerDeath = false;
}

void StageManager::OnDestroy() {
    // Uses the objects that were subscribed to, not m_Goal and m_PlayerGroup, which may have
    // changed since. Nulling them makes a second call do nothing.
    if (m_SubscribedGoal) m_SubscribedGoal->OnGoalBeginEvent.Remove(this, &StageManager::OnGoalBegin);
    if (m_SubscribedPlayerGroup) m_SubscribedPlayerGroup->OnDeathEvent.Remove(this, &StageManager::OnPlayerDeath);
    m_SubscribedGoal = nullptr;
    m_SubscribedPlayerGroup = nullptr;
}

void StageManager::Init() {
    CamManager::CameraManager* cameraManager = CamManager::CameraManager::Instance();
    // Without a camera manager a first Init stops here, with no lanes and no subscriptions, so
    // Create does nothing either.
    if (!cameraManager) return;

    cameraManager->TryAddVCamList(m_CameraList, true);
    if (GameParam* gameParam = GameParam::Instance()) {
        eng::VirtualCamera* runCamera = nullptr;
        if (m_RunCamera.TryGetCamera(gameParam->CurrentStage(), runCamera))
            cameraManager->TryAddVCam(CamManager::CameraMode::Run, runCamera, true);
    }
    cameraManager->SetMode(CamManager::CameraMode::Run);
    eng::VirtualCamera* vCam = nullptr;
    if (cameraManager->TryGetVCam(CamManager::CameraMode::Run, vCam) && m_PlayerGroup) {
        vCam->SetFollow(m_PlayerGroup->transform());
        vCam->SetLookAt(m_PlayerGroup->transform());
    }

    m_LaneManager = std::make_unique<LaneManager>();
    m_LaneManager->SetWidth(m_Width);
    m_LaneManager->SetLanes(m_LaneDataList);
    // Clears the lane of an earlier Init, so a failed lookup does not leave its edges in use.
    m_MainLane = LaneInfo{};
    m_LaneManager->TryGetLaneInfo(0, m_MainLane);

    // Removing first keeps a repeated Init from subscribing twice.
    OnDestroy();
    if (m_Goal) {
        m_Goal->OnGoalBeginEvent.Add(this, &StageManager::OnGoalBegin);
        m_SubscribedGoal = m_Goal;
    }
    if (m_PlayerGroup) {
        m_PlayerGroup->OnDeathEvent.Add(this, &StageManager::OnPlayerDeath);
        m_SubscribedPlayerGroup = m_PlayerGroup;
    }
}

void StageManager::Create(const std::vector<StageDataTable::Data>& stageDataList,
                          const StageSettingsDataTable::Data& stageSettingsData) {
    if (!m_LaneManager) return;
    DestroyCreateObject();

    const float left = m_MainLane.LeftEdge.x;
    const float right = m_MainLane.RightEdge.x;
    const float width = m_MainLane.Width;
    const PlayerGroupParam* param = m_PlayerGroup ? m_PlayerGroup->Param() : nullptr;
    // Turns a row's Timing into distance: Timing 12 at speed 5 gives z = 60. Without a param the
    // speed is 0 and the rows land at z = 0.
    const float forwardMoveSpeed = param ? param->m_ForwardMoveSpeed : 0.0f;

    for (const StageDataTable::Data& row : stageDataList) {
        const float z = row.Timing * forwardMoveSpeed;
        StageObjectBase* prefab = nullptr;
        StageObjectBase* object = nullptr;
        if (m_StageObjectPrefabList && m_StageObjectPrefabList->TryGetPrefab(row.ObjectType, prefab)) {
            // PosX is a fraction of the main lane: with edges at -3 and 3, 0.25 gives -1.5, and
            // values outside 0..1 stop at an edge.
            const float x = left + (right - left) * std::clamp(row.PosX, 0.0f, 1.0f);
            object = CreateObject(prefab, eng::Vector3(x, 0.0f, z));
        }

        const auto kind = static_cast<ObjectType>(row.ObjectType);
        // Handled before the null check below, as BuildGoal moves the scene's own goal and needs
        // no object from this row.
        if (kind == ObjectType::Goal) {
            BuildGoal(row, z);
            continue;
        }
        // The kind-specific step needs the object; a kind whose template slot is empty built nothing.
        if (!object) continue;
        switch (kind) {
            case ObjectType::AttributePanel:
                if (auto* panel = As<SpritePanel>(object, row)) {
                    // Value1 is a share of the lane width: 0.5 of a 6-unit lane gives 3.
                    panel->SetWidth(panel->transform()->position(), width * row.Value1);
                    panel->SetValue(ChoiceIndex(row.Value2));
                }
                break;
            case ObjectType::ExperiencePointPanel:
            case ObjectType::RiseAndFallPanel:
                if (auto* panel = As<NumberPanel>(object, row)) {
                    panel->SetWidth(panel->transform()->position(), width * row.Value1);
                    panel->SetValue(static_cast<NumberPanel::OperatorType>(Truncate(row.Value2)),
                                    Truncate(row.Value3));
                }
                break;
            case ObjectType::MonsterGate:
                if (auto* gate = As<SpriteGate>(object, row)) gate->SetValue(ChoiceIndex(row.Value1));
                break;
            case ObjectType::SprayGate:
                if (auto* gate = As<SprayGate>(object, row)) gate->SetValue(ChoiceIndex(row.Value1));
                break;
            case ObjectType::Enemy:
                // Enemies are in this list as well as in m_CreateStageObjectList. The boss from
                // BuildGoal is not added here, so TryGetClosestEnemy does not return it.
                if (auto* enemy = As<Enemy>(object, row)) m_CreateEnemyList.emplace_back(enemy);
                break;
            default:
                break;
        }
    }

    if (!m_PlayerGroup) return;
    m_PlayerGroup->Init(this);
    m_PlayerGroup->SetLaneIndex(LaneIndexAt(m_PlayerGroup->transform()->position().x));
    m_PlayerGroup->SetEnableFireballAttack(stageSettingsData.IsEnablePlayerFireballAttack);
}

StageObjectBase* StageManager::CreateObject(StageObjectBase* prefab, const eng::Vector3& position) {
    eng::GameObject* copy = eng::Instantiate(prefab->gameObject(), transform());
    StageObjectBase* object = copy ? copy->GetComponent<StageObjectBase>() : nullptr;
    if (!object) return nullptr;
    // The position is set before Init, so Init can read it. Create applies the row's width and
    // choice after this method returns, so Init runs without them.
    object->transform()->SetPosition(position);
    object->Init(this);
    object->SetLaneIndex(LaneIndexAt(position.x));
    m_CreateStageObjectList.emplace_back(object);
    return object;
}

void StageManager::BuildGoal(const StageDataTable::Data& row, float z) {
    if (m_Road) m_Road->SetLength(z);
    if (m_Goal) {
        const eng::Vector3 p = m_Goal->transform()->position();
        m_Goal->transform()->SetPosition(eng::Vector3(p.x, p.y, z));
    }
    // Value1 is truncated first, so 1.9 still asks for a boss, while 0.5 or 2 gives a goal without
    // one.
    if (Truncate(row.Value1) != 1) return;
    StageObjectBase* prefab = nullptr;
    if (!m_StageObjectPrefabList || !m_StageObjectPrefabList->TryGetPrefab(static_cast<int>(Kind::Boss), prefab))
        return;
    eng::Vector3 bossPosition(0.0f, 0.0f, z);
    // Read after the goal has moved, so a point attached to the goal gives its new place. Without
    // a goal or boss point the boss stands at x 0 on the goal row's z.
    if (m_Goal && m_Goal->BossPoint()) bossPosition = m_Goal->BossPoint()->position();
    StageObjectBase* object = CreateObject(prefab, bossPosition);
    if (auto* boss = dynamic_cast<Boss*>(object)) m_Boss = boss;
}

int StageManager::LaneIndexAt(float x) const {
    int laneIndex = 0;
    if (m_LaneManager) m_LaneManager->TryGetLaneIndex(eng::Vector2(x, 0.0f), laneIndex);
    return laneIndex;
}

// One switch for the goal, the created objects and the player group's movement, so they start and
// stop together. Objects created later are not covered until the next call.
void StageManager::SetUpdate(bool isUpdate) {
    m_IsUpdate = isUpdate;
    if (m_Goal) m_Goal->SetActive(isUpdate);
    for (const eng::Ref<StageObjectBase>& object : m_CreateStageObjectList)
        if (object) object->SetActive(isUpdate);
    if (m_PlayerGroup) m_PlayerGroup->SetMoveActive(isUpdate);
    if (!isUpdate)
        if (FireballGenerator* generator = FireballGenerator::Instance()) generator->ForceReleaseAll();
}

bool StageManager::TryGetClosestEnemy(const eng::Transform* target, float maxSqrDistance, Enemy*& enemy) const {
    enemy = nullptr;
    if (!target) return false;
    const eng::Vector3 targetPosition = target->position();
    float best = std::numeric_limits<float>::max();
    for (const eng::Ref<Enemy>& candidate : m_CreateEnemyList) {
        Enemy* e = candidate.get();
        if (!e) continue;
        const eng::Vector3 d = e->transform()->position() - targetPosition;
        const float sqrDistance = d.x * d.x + d.y * d.y + d.z * d.z;
        // Distances stay squared to save a root, so a range of 5 is passed as 25, and an enemy
        // exactly at the limit counts. The strict < keeps the earlier enemy in the list on a tie;
        // inactive ones are passed over.
        if (sqrDistance < best && e->IsActive() && sqrDistance <= maxSqrDistance) {
            best = sqrDistance;
            enemy = e;
        }
    }
    return enemy != nullptr;
}

eng::Transform* StageManager::GoalPoint() const { return m_Goal ? m_Goal->GoalPoint() : nullptr; }

void StageManager::DestroyCreateObject() {
    // clear() below keeps the capacity, so later calls skip this reserve.
    if (m_CreateStageObjectList.capacity() == 0) m_CreateStageObjectList.reserve(DEFAULT_CAPACITY);
    for (const eng::Ref<StageObjectBase>& object : m_CreateStageObjectList)
        if (object) eng::Object::Destroy(object->gameObject());
    m_CreateStageObjectList.clear();
    if (m_CreateEnemyList.capacity() == 0) m_CreateEnemyList.reserve(DEFAULT_CAPACITY);
    for (const eng::Ref<Enemy>& enemy : m_CreateEnemyList)
        if (enemy) eng::Object::Destroy(enemy->gameObject());
    m_CreateEnemyList.clear();
    // The boss was in the object list destroyed above, so the pointer to it must go too.
    m_Boss = nullptr;
}

// The flag stays set when the next stage is created: Awake clears it, Create does not.
void StageManager::OnGoalBegin() { m_IsPlayerGoal = true; }

void StageManager::OnPlayerDeath() { m_IsPlayerDeath = true; }
