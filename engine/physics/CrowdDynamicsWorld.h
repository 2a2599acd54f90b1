#pragma once
// eng::CrowdDynamicsWorld: Bullet's discrete dynamics world that leaves alone the objects whose world
// transform is out of date on purpose (internal to engine/physics). A unit standing still in its moving
// formation keeps its box in the formation's frame (CrowdBroadphase) and gets its velocity from the
// formation, so the world neither recomputes its box nor derives a velocity from its pose each step;
// such objects carry CrowdBroadphase::kStalePose in their user index 3.
#include <btBulletDynamicsCommon.h>

namespace eng {

class CrowdDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Whether stale objects may exist (only then are they looked for).
    void SetStalePoses(bool mayExist) { m_StalePoses = mayExist; }

    // The boxes of the active objects, except the stale ones.
    void updateAabbs() override;

protected:
    // The velocities of the kinematic bodies from their motion this step, except the stale ones.
    void saveKinematicState(btScalar timeStep) override;

private:
    bool m_StalePoses = false;
};

}  // namespace eng
