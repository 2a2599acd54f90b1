#pragma once
// eng::FormationProxy: the physics world's record of a formation (internal to engine/physics): a
// transform whose kinematic child bodies ride along with it. While such a body keeps its pose relative
// to the formation, its broadphase leaf stays in the formation's frame (a CrowdBroadphase space) and
// its world pose and velocity come from the formation's when asked for.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <btBulletDynamicsCommon.h>

namespace eng {

struct FormationProxy {
    Ref<Transform> transform;
    const Transform* key = nullptr;  // the transform it was made for (compared only)
    int space = -1;                  // its CrowdBroadphase space
    uint64_t version = 0;            // Transform::version() of the pose below
    btTransform pose = btTransform::getIdentity();      // rigid world pose (position and rotation) now
    btTransform stepPose = btTransform::getIdentity();  // at the last physics step
    btTransform stepBefore = btTransform::getIdentity();  // at the step before
    float stepDt = 0.0f;                                  // time between the two
    Vector3 scale{1.0f};    // lossy world scale
    bool rescaled = false;  // the scale changed at the last sync: every rider is placed anew
    btVector3 angular{0, 0, 0};  // angular velocity of the last step
    int riders = 0;              // bodies in its space

    // The velocity over the last step of a point carried at `relative` in the formation's frame: the
    // distance it went in that step over the step's time (as for a kinematic body moved by hand).
    btVector3 VelocityOf(const btTransform& relative) const {
        if (!(stepDt > 0)) return btVector3(0, 0, 0);
        return (stepPose(relative.getOrigin()) - stepBefore(relative.getOrigin())) / stepDt;
    }
};

}  // namespace eng
