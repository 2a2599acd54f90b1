// SpaceLeaves: a box or ball query over the flat layout meets the same leaves as Bullet's query of the
// tree, in the same order, however the tree was built and reshaped.
#include "engine/physics/SpaceLeaves.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using eng::SpaceLeaves;

// The tree's own query, with the ball's distance test applied to each leaf it meets.
std::vector<const btDbvtNode*> TreeQuery(const btDbvt& tree, const btDbvtVolume& box, bool ball,
                                         const btVector3& centre, btScalar reach2) {
    struct Collect : btDbvt::ICollide {
        std::vector<const btDbvtNode*> met;
        bool ball = false;
        btVector3 centre{0, 0, 0};
        btScalar reach2 = 0;
        void Process(const btDbvtNode* leaf) override {
            if (ball) {
                btScalar d2 = 0;
                for (int i = 0; i < 3; ++i) {
                    const btScalar below = leaf->volume.Mins()[i] - centre[i];
                    const btScalar above = centre[i] - leaf->volume.Maxs()[i];
                    const btScalar out = below > 0 ? below : above > 0 ? above : btScalar(0);
                    d2 += out * out;
                }
                if (d2 > reach2) return;
            }
            met.push_back(leaf);
        }
    } collect;
    collect.ball = ball;
    collect.centre = centre;
    collect.reach2 = reach2;
    btAlignedObjectArray<const btDbvtNode*> stack;
    if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, box, stack, collect);
    return collect.met;
}

std::vector<const btDbvtNode*> FlatQuery(const SpaceLeaves& leaves, const btDbvtVolume& box, bool ball,
                                         const btVector3& centre, btScalar reach2) {
    std::vector<const btDbvtNode*> met;
    leaves.Query(box, ball, centre, reach2, [&](const btDbvtNode* leaf) { met.push_back(leaf); });
    return met;
}

struct LayoutCase {
    const char* name;
    int leaves;
    float spread;    // the leaves stand in a square this wide (m)
    int reshapes;    // rounds of moved leaves and incremental optimisation before the queries
};

class SpaceLeavesQuery : public testing::TestWithParam<LayoutCase> {};

TEST_P(SpaceLeavesQuery, MeetsTheTreesLeavesInTheTreesOrder) {
    const LayoutCase& c = GetParam();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-c.spread / 2, c.spread / 2), size(0.2f, 0.8f);
    auto unitBox = [&](btVector3 at) {
        const btVector3 half(size(random) / 2, 0.9f, size(random) / 2);
        return btDbvtVolume::FromMM(at - half, at + half);
    };
    btDbvt tree;
    std::vector<btDbvtNode*> nodes;
    for (int i = 0; i < c.leaves; ++i)
        nodes.push_back(tree.insert(unitBox(btVector3(across(random), 0.9f, across(random))), nullptr));
    for (int r = 0; r < c.reshapes; ++r) {
        for (int k = 0; k < c.leaves / 10 + 1; ++k) {
            btDbvtNode* n = nodes[random() % nodes.size()];
            btDbvtVolume moved = unitBox(n->volume.Center() + btVector3(across(random) * 0.1f, 0, across(random) * 0.1f));
            tree.update(n, moved);
        }
        tree.optimizeIncremental(1);
    }
    SpaceLeaves leaves;
    leaves.Build(tree);
    EXPECT_EQ(leaves.size(), c.leaves);

    size_t met = 0;
    for (int q = 0; q < 200; ++q) {
        const btVector3 centre(across(random) * 1.2f, across(random) * 0.5f + 0.9f, across(random) * 1.2f);
        const btScalar radius = 0.3f + size(random) * (q % 3 == 0 ? 6.0f : 1.5f);
        const btVector3 half(radius, radius, radius);
        const btDbvtVolume box = btDbvtVolume::FromMM(centre - half, centre + half);
        for (bool ball : {false, true}) {
            const auto expected = TreeQuery(tree, box, ball, centre, radius * radius);
            EXPECT_EQ(FlatQuery(leaves, box, ball, centre, radius * radius), expected)
                << "query " << q << (ball ? " (ball)" : " (box)");
            met += expected.size();
        }
    }
    if (c.leaves > 0) {
        EXPECT_GT(met, 0u);  // the queries do meet leaves
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SpaceLeavesQuery,
                         testing::Values(LayoutCase{"Empty", 0, 10.0f, 0},
                                         LayoutCase{"OneLeaf", 1, 1.0f, 0},
                                         LayoutCase{"LessThanABlock", 11, 4.0f, 3},
                                         LayoutCase{"DenseCrowd", 1000, 30.0f, 40},
                                         LayoutCase{"SparseCrowd", 300, 200.0f, 10}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Leaves exactly touching the query's box or the ball's reach are met as the tree's query meets them.
TEST(SpaceLeavesTest, LeavesOnTheEdgeOfTheQueryAreMetAsTheTreeMeetsThem) {
    btDbvt tree;
    const btVector3 half(0.5f, 0.5f, 0.5f);
    for (int i = 0; i < 8; ++i) {
        const btVector3 at(static_cast<btScalar>(i), 0, 0);
        tree.insert(btDbvtVolume::FromMM(at - half, at + half), nullptr);
    }
    SpaceLeaves leaves;
    leaves.Build(tree);
    // A box ending where leaf 3's begins and a ball reaching exactly its face.
    const btVector3 centre(1.5f, 0, 0);
    const btDbvtVolume box = btDbvtVolume::FromMM(btVector3(0.5f, -1, -1), btVector3(2.5f, 1, 1));
    for (bool ball : {false, true}) {
        const auto expected = TreeQuery(tree, box, ball, centre, 1.0f);
        EXPECT_EQ(FlatQuery(leaves, box, ball, centre, 1.0f), expected);
        EXPECT_EQ(expected.size(), 4u);  // leaves 0 to 3, each touching
    }
}

}  // namespace
