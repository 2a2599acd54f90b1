/*
 * Keeps a scene's root objects in sibling order.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

void Scene::AddRoot(GameObject* go, int index) {
    // An index outside the list, such as the default -1, appends.
    if (index < 0 || index >= static_cast<int>(m_Roots.size()))
        m_Roots.push_back(go);
    else
        m_Roots.insert(m_Roots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) {
    // From the back: scene teardown removes the last root first.
    auto it = std::find(m_Roots.rbegin(), m_Roots.rend(), go);
    // base() points one past the reverse position, hence std::next.
    if (it != m_Roots.rend()) m_Roots.erase(std::next(it).base());
}

void Scene::SetRootIndex(GameObject* go, int index) {
    RemoveRoot(go);
    // Clamped after the removal, so size() means last.
    index = std::clamp(index, 0, static_cast<int>(m_Roots.size()));
    m_Roots.insert(m_Roots.begin() + index, go);
}

}  // namespace eng
