#pragma once
// SceneObjectExtensions: searches over a scene object and its descendants by name, and an activation
// that only changes the flag when it differs. Names are compared exactly (case-sensitive); descendants
// include every level below; inactive objects are searched only when asked.
#include "engine/core/GameObject.h"

#include <string_view>
#include <vector>

class SceneObjectExtensions {
public:
    // Sets the object's own active flag when it differs from `flag` (no activation callbacks otherwise).
    static void SetActiveIfNot(eng::GameObject* go, bool flag);
    // Path search: `name` is split at "/"; among the object and its descendants (depth first) each one
    // named like the first part is a candidate, and the remaining parts are followed from it as child
    // names (inactive children included). The first candidate that reaches the end of the path gives the
    // result (the candidate itself for a single part); a candidate missing a part is passed over. Null
    // when none does.
    static eng::GameObject* FindDeep(const eng::GameObject* go, std::string_view name,
                                     bool includeInactive = false);
    // Every one of the object and its descendants (depth first) whose name equals `name`.
    static std::vector<eng::GameObject*> FindDeepList(const eng::GameObject* go, std::string_view name,
                                                      bool includeInactive = false);
    // The objects of every descendant (depth first), not the object itself.
    static std::vector<eng::GameObject*> GetChildrens(const eng::GameObject* go,
                                                      bool includeInactive = false);
};
