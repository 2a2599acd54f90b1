// The crowd-over-gates scene of the peer comparison (bench/PeerScene.h) gives exactly the enter and exit
// messages its geometry does (a closed-form count, the whole crowd fitting inside the gates' width), and
// the enters of raw Bullet's exact-contact run of the same scene.
#include "bench/PeerScene.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Enter and exit events of unit-gate overlaps over `steps` steps, from the geometry alone: a unit
// overlaps a gate while their centres are less than half the gate's depth plus the radius apart along Z
// (true of every unit when the crowd is narrower than the gates).
std::pair<long, long> ClosedFormCounts(int units, int steps) {
    const double reach = peer::kGateHalfDepth + peer::kUnitRadius;
    long enters = 0, exits = 0;
    for (const auto& [x, z] : peer::RingOffsets(units)) {
        const double start = peer::kCrowdZ + z;
        for (int g = 0; g < peer::kGates; ++g) {
            const double gate = peer::kGateZ + g * peer::kGateSpacing;
            const double from = (gate - reach - start) / peer::kSpeed, to = (gate + reach - start) / peer::kSpeed;
            const long first = std::max<long>(1, static_cast<long>(std::floor(from)) + 1);
            if (first >= to || first > steps) continue;
            ++enters;
            if (static_cast<long>(std::ceil(to)) <= steps) ++exits;
        }
    }
    return {enters, exits};
}

TEST(PeerSceneTest, EnterAndExitCountsEqualTheGeometryAndRawBullet) {
    // Enters as the peer's raw Bullet program printed them in its exact-contact mode (pairs with a
    // contact of negative distance), `bench UNITS cw STEPS`, built against Bullet 3.24; they equal the
    // closed form. Its exits equal ours when every unit has left every gate by the end (300 units), and
    // are fewer by the pairs it still held at the end that the geometry has apart (34 of 1601 and 29 of
    // 99862, up to 0.14 m apart): Bullet keeps an old contact point of negative depth until the
    // broadphase drops the pair, which it does a few steps late, so its exits come late.
    struct Case {
        int units, steps;
        long enters, exits;
    };
    const Case cases[] = {
        {100, 150, 1601, 1531},     // the run ends with units inside gates (Bullet: 1497 exits)
        {300, 600, 30000, 30000},   // every unit through every gate (Bullet: the same)
        {1000, 600, 99862, 99753},  // the back rings do not reach the last gates (Bullet: 99724 exits)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " units, " << c.steps << " steps");
        peer::Scene scene(c.units, test::TempDir("-data"));
        ASSERT_TRUE(scene.ok);
        scene.WarmUp(5);
        scene.engine->RunFrames(c.steps);
        EXPECT_EQ(scene.mover->step, c.steps);
        EXPECT_EQ(scene.Enters(), c.enters);
        EXPECT_EQ(scene.Exits(), c.exits);
        const auto [enters, exits] = ClosedFormCounts(c.units, c.steps);
        EXPECT_EQ(enters, c.enters);
        EXPECT_EQ(exits, c.exits);
    }
}

}  // namespace
