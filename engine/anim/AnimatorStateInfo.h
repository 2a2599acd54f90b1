#pragma once
// eng::AnimatorStateInfo: what one layer of an Animator is playing (its current state, or the state a
// cross-fade leads to).
#include <string_view>

namespace eng {

struct AnimatorStateInfo {
    int shortNameHash = 0;  // Animator::StringToHash(state name); 0 when no state
    int fullPathHash = 0;   // hash of "<layer name>.<state name>"
    // Passes played: 0 at the start, 1 after one pass; keeps growing past 1 while a looping state repeats
    // (and while a one-shot state holds its last pose).
    float normalizedTime = 0.0f;
    float length = 0.0f;           // seconds of one pass at speed 1
    float speed = 1.0f;            // the state's own speed
    float speedMultiplier = 1.0f;  // the animator's speed
    bool loop = false;             // the state repeats

    // Whether the state has this name, short ("Idle") or with its layer ("Base Layer.Idle").
    bool IsName(std::string_view name) const;
};

}  // namespace eng
