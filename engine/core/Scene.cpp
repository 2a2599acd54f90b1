#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

void Scene::AddRoot(GameObject* go, int index) {
    if (index < 0 || index >= static_cast<int>(m_Roots.size()))
        m_Roots.push_back(go);
    else
        m_Roots.insert(m_Roots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(m_Roots.begin(), m_Roots.end(), go);
    if (it != m_Roots.end()) m_Roots.erase(it);
}

void Scene::SetRootIndex(GameObject* go, int index) {
    RemoveRoot(go);
    index = std::clamp(index, 0, static_cast<int>(m_Roots.size()));
    m_Roots.insert(m_Roots.begin() + index, go);
}

}  // namespace eng
