#pragma once
// eng::SpaceLeaves: the leaves of a formation's tree laid out flat for box queries (internal to
// engine/physics). The leaves are kept in the order Bullet's box query of the tree meets them (a walk
// that takes each node's second child before its first), their boxes as rows of coordinates, in blocks
// with the box around each block's leaves. A query tests the block boxes, then the leaves of the blocks
// it touches four at a time (SSE), and meets exactly the leaves the tree's query would, in the same
// order; it can also pass over leaves farther from a point than a distance, as a ball's query does.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <vector>

namespace eng {

class SpaceLeaves {
public:
    // Leaves per block (a multiple of four, at most 32).
    static constexpr int kBlock = 16;

    // Lays out the leaves of `tree` anew (its leaves' boxes as they are now).
    void Build(const btDbvt& tree);

    // Calls fn(leaf) for every leaf whose box overlaps `box`, in the tree query's order. With `ball`,
    // only for leaves whose box is no farther than sqrt(reach2) from `centre` as well.
    template <class Fn>
    void Query(const btDbvtVolume& box, bool ball, const btVector3& centre, btScalar reach2, Fn&& fn) const;

    // How many leaves were laid out.
    int size() const { return m_Count; }

private:
    // Bit k of the result: leaf k of the block meets the query.
    unsigned BlockHits(size_t block, const btDbvtVolume& box, bool ball, const btVector3& centre,
                       btScalar reach2) const;

    // One block's leaf boxes, coordinate by coordinate (padding: boxes never met).
    struct alignas(16) Rows {
        float min[3][kBlock];
        float max[3][kBlock];
    };
    template <bool Ball>
    unsigned Hits(const Rows& rows, const btDbvtVolume& box, const btVector3& centre, btScalar reach2) const;

    int m_Count = 0;
    std::vector<const btDbvtNode*> m_Leaves;  // in query order, padded to whole blocks with nulls
    std::vector<Rows> m_Rows;                 // per block
    std::vector<btDbvtVolume> m_Blocks;       // the box around each block's leaves
    std::vector<const btDbvtNode*> m_Stack;
};

template <class Fn>
void SpaceLeaves::Query(const btDbvtVolume& box, bool ball, const btVector3& centre, btScalar reach2,
                        Fn&& fn) const {
    for (size_t b = 0; b < m_Blocks.size(); ++b) {
        if (!Intersect(m_Blocks[b], box)) continue;
        const btDbvtNode* const* leaves = &m_Leaves[b * kBlock];
        for (unsigned hits = BlockHits(b, box, ball, centre, reach2); hits; hits &= hits - 1)
            fn(leaves[__builtin_ctz(hits)]);
    }
}

}  // namespace eng
