#pragma once
// StageManager: builds one stage's course from its rows of the stage table and runs it as a whole.
//
// Init (once, before Create) registers the stage's virtual cameras with the camera manager, picks the
// run camera of the current stage, points it at the player group, builds the lanes and subscribes to
// the goal and the group. Create places one object per row, z = the row's Timing × the group's base
// forward speed and x = PosX (0..1) across the main lane (lane 0), stretches the road to the goal row,
// moves the goal there and puts the boss on the goal's boss point when the goal row asks for one; then
// it hands the group its start lane. SetUpdate switches the goal, every created object and the group's
// movement on or off together. IsPlayerGoal and IsPlayerDeath are the flags the game manager polls to
// end the run.
//
//   stage->Init();
//   stage->Create(*rows, settings);
//   stage->SetUpdate(true);        // play
//   ... if (stage->IsPlayerGoal() || stage->IsPlayerDeath()) stage->SetUpdate(false);
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "src/camera/CameraList.h"
#include "src/stage/LaneData.h"
#include "src/stage/LaneInfo.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"

#include <memory>
#include <vector>

namespace eng {
class VirtualCamera;
}
class Boss;
class Enemy;
class Goal;
class LaneManager;
class PlayerGroup;
class Road;
class StageObjectBase;
class StageObjectPrefabList;

class StageManager : public eng::Component {
    MR_TYPE(StageManager, eng::Component)

    // Initial capacity of the two lists of created objects.
    static constexpr int DEFAULT_CAPACITY = 10;

    // Optional run cameras by stage number: element i is the run camera of stage i + 1.
    class StageCamera {
        MR_RECORD(StageCamera)

        StageCamera() = default;
        explicit StageCamera(std::vector<eng::Ref<eng::VirtualCamera>> cameraList)
            : m_CameraList(std::move(cameraList)) {}

        // The run camera of stage `stageId`: every camera of the list is switched off and that one on.
        // False and null (changing nothing) when stageId <= 0 or the list is shorter than stageId.
        bool TryGetCamera(int stageId, eng::VirtualCamera*& camera) const;

        // The cameras, by stage number − 1.
        const std::vector<eng::Ref<eng::VirtualCamera>>& CameraList() const { return m_CameraList; }

    private:
        std::vector<eng::Ref<eng::VirtualCamera>> m_CameraList;
    };

    StageManager();
    ~StageManager() override;

    // The flags start false.
    void Awake() override;
    // Unsubscribes from the goal and the player group when they still exist.
    void OnDestroy() override;

    // Cameras, lanes and subscriptions. Without a camera manager nothing happens (and Create then
    // builds nothing).
    void Init();
    // Builds the stage from its rows (in list order) and its settings, then prepares the player group.
    // Objects of an earlier construction are destroyed first. Does nothing before a successful Init.
    void Create(const std::vector<StageDataTable::Data>& stageDataList,
                const StageSettingsDataTable::Data& stageSettingsData);
    // Pauses (false) or resumes (true) everything on the course; pausing also puts every flying fireball back
    // in its pool.
    void SetUpdate(bool isUpdate);
    // The nearest active enemy to `target` within maxSqrDistance (squared world units, inclusive); of
    // equal distances the earlier row wins. False and null when there is none.
    bool TryGetClosestEnemy(const eng::Transform* target, float maxSqrDistance, Enemy*& enemy) const;

    // The goal's point the group walks to at the end, or null without a goal.
    eng::Transform* GoalPoint() const;
    // The running group.
    PlayerGroup* GetPlayerGroup() const { return m_PlayerGroup.get(); }
    // The lane geometry, null before Init built it.
    const LaneManager* GetLaneManager() const { return m_LaneManager.get(); }
    // The lane information of lane 0 (all zero without lanes).
    const LaneInfo& MainLane() const { return m_MainLane; }
    // The boss created at the goal, or null.
    Boss* GetBoss() const { return m_Boss.get(); }
    // The stage is running (last value given to SetUpdate).
    bool IsUpdate() const { return m_IsUpdate; }
    // A player unit has touched the goal.
    bool IsPlayerGoal() const { return m_IsPlayerGoal; }
    // The player group has reported its death.
    bool IsPlayerDeath() const { return m_IsPlayerDeath; }

    // All objects built for this stage, oldest first, boss included.
    const std::vector<eng::Ref<StageObjectBase>>& CreateStageObjectList() const { return m_CreateStageObjectList; }
    // The enemies among them, in creation order.
    const std::vector<eng::Ref<Enemy>>& CreateEnemyList() const { return m_CreateEnemyList; }

private:
    // Places one instance of a template under this object at (x, 0, z), initialises it and gives it
    // the lane of x.
    StageObjectBase* CreateObject(StageObjectBase* prefab, const eng::Vector3& position);
    // The lane holding x (0 when none does).
    int LaneIndexAt(float x) const;
    // The goal row: road length, goal distance and the boss.
    void BuildGoal(const StageDataTable::Data& row, float z);
    void DestroyCreateObject();
    void OnGoalBegin();
    void OnPlayerDeath();

    float m_Width = 8.0f;
    std::vector<LaneData> m_LaneDataList;
    CamManager::CameraList m_CameraList;
    StageCamera m_RunCamera;
    eng::Ref<Road> m_StartRoad;
    eng::Ref<Road> m_Road;
    eng::Ref<Goal> m_Goal;
    eng::Ref<PlayerGroup> m_PlayerGroup;
    std::shared_ptr<StageObjectPrefabList> m_StageObjectPrefabList;

    std::vector<eng::Ref<StageObjectBase>> m_CreateStageObjectList;
    std::vector<eng::Ref<Enemy>> m_CreateEnemyList;
    eng::Ref<Boss> m_Boss;
    std::unique_ptr<LaneManager> m_LaneManager;
    LaneInfo m_MainLane;
    bool m_IsUpdate = false;
    bool m_IsPlayerGoal = false;
    bool m_IsPlayerDeath = false;
    // The goal and group this manager subscribed to, so the subscriptions can be undone.
    eng::Ref<Goal> m_SubscribedGoal;
    eng::Ref<PlayerGroup> m_SubscribedPlayerGroup;
};
