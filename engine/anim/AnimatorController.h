#pragma once
// eng::AnimatorController: the states an Animator plays, by name, in layers. Each layer has its states
// (clip, speed, loop), a default state and a weight; layer 0 is the base, later layers are laid over it
// with their weights. Played states change by request (Play, CrossFadeInFixedTime); the controller has
// no parameters or automatic transitions.
//
// Store format (assets/Animations/<Name>.json):
//   {"layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "Animations/MonsterIdle", "speed": 1, "loop": true},
//                           {"name": "Attack", "clip": "Animations/MonsterAttack"},
//                           {"name": "Empty"}]}]}
// "weight" defaults to 1, "defaultState" to the first state, "speed" to 1, "loop" to the clip's own
// flag. A state without a clip holds the rest pose and lasts one second.
#include "engine/resources/Asset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AnimationClip;

class AnimatorController : public Asset {
    MR_TYPE(AnimatorController, Asset)

    // A playable state of a layer.
    struct State {
        std::string name;
        int nameHash = 0;                     // Animator::StringToHash(name)
        int fullPathHash = 0;                 // hash of "<layer name>.<state name>"
        std::shared_ptr<AnimationClip> clip;  // may be null (an empty state)
        float speed = 1.0f;
        bool loop = false;
        // Seconds of one pass at speed 1 (1 for an empty state or a clip without length).
        float length() const;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;    // initial weight of the layer
        int defaultState = -1;  // index into states; -1 while the layer has none
        std::vector<State> states;
        // Index of the state with this name hash (or full path hash), or -1.
        int FindState(int hash) const;
    };

    AnimatorController() = default;

    // Adds a layer and returns its index.
    int AddLayer(std::string name, float weight = 1.0f);
    // Adds a state to a layer and returns its index (-1 for a bad layer, an empty name or a name in use). The
    // first state of a layer becomes its default state. `loop` empty: the clip's own flag.
    int AddState(int layer, std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1.0f,
                 std::optional<bool> loop = std::nullopt);
    // Makes a state the default of its layer; false when there is no such state.
    bool SetDefaultState(int layer, std::string_view name);

    const std::vector<Layer>& layers() const { return m_Layers; }
    // Changes on every edit; animators using the controller pick the edit up on their next update.
    uint32_t version() const { return m_Version; }

    // Builds a controller from the store format, loading the clips it names; null with messages naming
    // file and JSON pointer on error.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& text, const std::string& file,
                                                        std::vector<std::string>& errors);

private:
    std::vector<Layer> m_Layers;
    uint32_t m_Version = 0;
};

}  // namespace eng
