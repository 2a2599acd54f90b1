#pragma once
// AnimationGraphExtension: whether an animator's current state has played out.
#include "engine/anim/Animator.h"

class AnimationGraphExtension {
public:
    // Whether the layer's current state has run through once (normalised time at least 1, so a loop ends
    // after its first cycle). An inactive object, or no animator, also counts as finished.
    static bool IsEnd(const eng::Animator* animator, int layerIndex = 0);
};
