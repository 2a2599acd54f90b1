#pragma once
// Loading scenes by name. A load replaces the active scene at the start of the next frame: its objects
// are destroyed (except those kept alive across loads) and the scene file "Scenes/<name>" is built
// anew, so every component of it is created again.
#include <string>

namespace eng {

class Scene;

class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static Scene* GetActiveScene();
    // The name of the scene a load is pending for, or empty.
    static std::string pendingScene();
};

}  // namespace eng
