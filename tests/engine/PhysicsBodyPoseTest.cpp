// A body's Bullet pose made from its transform's world pose (BodyProxy::PoseAt): the same bits as the
// pose times the shape's offset, whether the rotated part is kept from the call before or made again.
#include "engine/core/Math.h"
#include "engine/physics/BodyProxy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using eng::Quaternion;
using eng::Vector3;

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// x, y and z of every row and of the origin (the fourth lanes hold nothing).
bool SamePose(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!SameBits(a.getBasis()[r][c], b.getBasis()[r][c])) return false;
    for (int c = 0; c < 3; ++c)
        if (!SameBits(a.getOrigin()[c], b.getOrigin()[c])) return false;
    return true;
}

btTransform Expected(const eng::BodyProxy& b, const Vector3& p, const Quaternion& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)) * b.offset();
}

TEST(BodyProxyPose, ThePoseIsTheTransformTimesTheOffsetAfterAnySequenceOfCalls) {
    const btTransform offsets[] = {
        btTransform::getIdentity(),
        btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(0.0f, 0.45f, -0.1f)),
        btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), -2.1f), btVector3(-3.0f, 0.0f, 1e-4f)),
    };
    const Quaternion turned = glm::normalize(eng::Quat::Euler(5, 170, -20));
    struct Call {
        Vector3 position;
        Quaternion rotation;
    };
    // The same rotation at new places, another rotation, the first again, and a rotation whose only
    // difference from the identity is the sign of its zeros.
    const Call calls[] = {
        {{0, 0, 0}, Quaternion(1, 0, 0, 0)},
        {{1.5f, 0, -2}, Quaternion(1, 0, 0, 0)},
        {{1.5f, 0, -2.25f}, turned},
        {{1.5f, 0.01f, -2.5f}, turned},
        {{-7, 3, 1e5f}, Quaternion(1, 0, 0, 0)},
        {{-7, 3, 1e5f}, Quaternion(1, -0.0f, -0.0f, -0.0f)},
    };
    for (size_t o = 0; o < std::size(offsets); ++o) {
        SCOPED_TRACE(o);
        eng::BodyProxy body;
        body.SetOffset(offsets[o]);
        for (size_t i = 0; i < std::size(calls); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(SamePose(body.PoseAt(calls[i].position, calls[i].rotation),
                                 Expected(body, calls[i].position, calls[i].rotation)));
        }
        // The offset changed (a part moved within the body): the kept part is made again.
        body.SetOffset(btTransform(btQuaternion(btVector3(0, 0, 1), 1.2f), btVector3(0.3f, 0.3f, 0.3f)));
        EXPECT_TRUE(SamePose(body.PoseAt(calls[5].position, calls[5].rotation),
                             Expected(body, calls[5].position, calls[5].rotation)));
    }
}

}  // namespace
