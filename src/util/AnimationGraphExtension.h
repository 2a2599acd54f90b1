#pragma once
// AnimationGraphExtension: whether an animator's current state has played out.
#include "engine/anim/Animator.h"

class AnimationGraphExtension {
public:
    // True when the animator's object is not active in the hierarchy, or when the current state of the
    // layer has played at least one whole pass (normalised time 1 or more; a looping state counts as
    // ended after its first pass). A null animator counts as ended.
    static bool IsEnd(const eng::Animator* animator, int layerIndex = 0);
};
