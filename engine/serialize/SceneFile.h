#pragma once
// Scene, template and settings files: JSON in the resource store.
//
// Scenes ("Scenes/<name>.json") and templates ("Prefabs/...json") hold a list of objects:
//   {"objects": [
//     {"id": 1, "name": "GameManager", "active": true, "layer": 0, "tag": "Untagged",
//      "transform": {"m_LocalPosition": [0, 0, 0], "m_LocalRotation": [0, 90, 0], "m_LocalScale": [1, 1, 1]},
//      "components": [{"type": "GameManager", "id": 2, "enabled": true, "m_Stage": {"ref": 5}}]},
//     {"id": 3, "parent": 1, "prefab": "Prefabs/Panel", "name": "Panel",
//      "components": [{"type": "Panel", "m_Value": 3}]}        // overrides fields of the template's Panel
//   ]}
// Ids are local to the file and shared by objects and components. "transform" may name a derived
// transform type with "type" (RectTransform). A template has exactly one root object.
//
// Settings assets: {"type": "PlayerGroupParam", "m_Speed": 5, ...}.
//
// Every problem is reported with the file, the object and the JSON pointer of the field; nothing is
// guessed: unknown component types, unknown fields, wrong JSON types and dangling references are errors.
#include "engine/core/TypeInfo.h"

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class Object;
class Scene;

class SceneFile {
public:
    // Limits of one file (README "Reliability"); a file beyond one is refused with the limit named.
    static constexpr size_t MAX_OBJECTS = 10000;        // object entries in a scene or template
    static constexpr size_t MAX_COMPONENTS = 64;        // components on one object entry
    static constexpr int MAX_DEPTH = 64;                // parents above an object within one file
    static constexpr size_t MAX_TEXT_BYTES = 8u << 20;  // the JSON text of a scene, template or settings

    // Builds "Scenes/<name>.json" into `scene` (roots placed, not yet activated). On any error nothing
    // stays in the scene and false is returned.
    static bool BuildScene(const std::string& name, Scene& scene, std::vector<GameObject*>& roots,
                           std::vector<std::string>& errors);
    // Builds a template's object tree out of every scene; null on error.
    static GameObject* BuildTemplate(const std::string& text, const std::string& file,
                                     std::vector<std::string>& errors);
    // Builds a settings asset whose type is `wanted` or derived from it; null on error.
    static Object* BuildSettings(const std::string& text, const std::string& file, const TypeInfo& wanted,
                                 std::vector<std::string>& errors);
    // Parses JSON text; on a syntax error, or text longer than MAX_TEXT_BYTES, records a message (with
    // the position) and returns false.
    static bool Parse(const std::string& text, const std::string& file, Json& out,
                      std::vector<std::string>& errors);
};

}  // namespace eng
