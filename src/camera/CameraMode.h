#pragma once
// CamManager::CameraMode: which view of the stage a virtual camera serves.
namespace CamManager {

enum class CameraMode {
    Run = 0,          // behind the running group
    GoalInFight = 1,  // the goal fight with the boss
    Goal = 2,         // the goal without a boss
};

}  // namespace CamManager
