/*
 * Null and inactive animators are answered first, so the state is read only from an active one.
 */
#include "src/util/AnimationGraphExtension.h"

#include "engine/core/GameObject.h"

bool AnimationGraphExtension::IsEnd(const eng::Animator* animator, int layerIndex) {
    if (!animator || !animator->gameObject()->activeInHierarchy()) return true;
    return animator->GetCurrentAnimatorStateInfo(layerIndex).normalizedTime >= 1.0f;
}
