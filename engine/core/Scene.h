#pragma once
// eng::Scene: a set of root scene objects loaded together. The active scene is replaced by a scene load;
// the persistent scene holds the objects marked to survive scene loads.
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }
    bool isLoaded() const { return m_Loaded; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_Roots; }
    int rootCount() const { return static_cast<int>(m_Roots.size()); }

private:
    friend class World;
    friend class Transform;
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    void SetRootIndex(GameObject* go, int index);

    std::string m_Name;
    std::vector<GameObject*> m_Roots;
    bool m_Loaded = false;
};

}  // namespace eng
