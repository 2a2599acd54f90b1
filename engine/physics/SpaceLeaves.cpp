#include "engine/physics/SpaceLeaves.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <limits>

namespace eng {

namespace {

// Room for at least n elements, and twice as many when it must grow (the formation's size creeps up and
// down as units come and go).
template <class T>
void Room(std::vector<T>& v, size_t n) {
    if (v.capacity() < n) v.reserve(2 * n);
}

}  // namespace

void SpaceLeaves::Build(const btDbvt& tree) {
    m_Count = tree.m_root ? tree.m_leaves : 0;
    const size_t blocks = (static_cast<size_t>(m_Count) + kBlock - 1) / kBlock, padded = blocks * kBlock;
    Room(m_Leaves, padded);
    Room(m_Rows, blocks);
    Room(m_Blocks, blocks);
    m_Leaves.resize(padded);
    m_Rows.resize(blocks);
    m_Blocks.resize(blocks);
    if (!m_Count) return;
    // The walk of the tree's box query: a stack, each node's first child pushed before its second.
    // A tree of n leaves never holds more than n + 1 nodes on it.
    Room(m_Stack, static_cast<size_t>(m_Count) + 1);
    m_Stack.resize(static_cast<size_t>(m_Count) + 1);
    const btDbvtNode** stack = m_Stack.data();
    int top = 0;
    stack[top++] = tree.m_root;
    size_t n = 0;
    while (top > 0) {
        const btDbvtNode* node = stack[--top];
        if (n == padded) break;  // more leaves than the tree counts: never
        if (node->isinternal()) {
            stack[top++] = node->childs[0];
            stack[top++] = node->childs[1];
            continue;
        }
        m_Leaves[n] = node;
        Rows& rows = m_Rows[n / kBlock];
        const size_t k = n % kBlock;
        for (int axis = 0; axis < 3; ++axis) {
            rows.min[axis][k] = node->volume.Mins()[axis];
            rows.max[axis][k] = node->volume.Maxs()[axis];
        }
        ++n;
    }
    // Padding no box meets: its minimum above and its maximum below everything.
    const float inf = std::numeric_limits<float>::infinity();
    for (; n < padded; ++n) {
        m_Leaves[n] = nullptr;
        for (int axis = 0; axis < 3; ++axis) {
            m_Rows[n / kBlock].min[axis][n % kBlock] = inf;
            m_Rows[n / kBlock].max[axis][n % kBlock] = -inf;
        }
    }
    for (size_t b = 0; b < blocks; ++b) {
        btVector3 lo(inf, inf, inf), hi(-inf, -inf, -inf);
        const size_t first = b * kBlock, last = std::min(first + kBlock, static_cast<size_t>(m_Count));
        for (size_t i = first; i < last; ++i) {
            lo.setMin(m_Leaves[i]->volume.Mins());
            hi.setMax(m_Leaves[i]->volume.Maxs());
        }
        m_Blocks[b] = btDbvtVolume::FromMM(lo, hi);
    }
}

unsigned SpaceLeaves::BlockHits(size_t block, const btDbvtVolume& box, bool ball, const btVector3& centre,
                                btScalar reach2) const {
    return ball ? Hits<true>(m_Rows[block], box, centre, reach2) : Hits<false>(m_Rows[block], box, centre, reach2);
}

// How far the point is outside a leaf's box on one axis, below its minimum, above its maximum or zero, is
// the largest of the two differences and zero (a box's minimum is never above its maximum), squared and
// summed in axis order as the scalar distance is.
template <bool Ball>
unsigned SpaceLeaves::Hits(const Rows& rows, const btDbvtVolume& box, const btVector3& centre,
                           btScalar reach2) const {
    unsigned hits = 0;
#if defined(__SSE2__)
    __m128 boxMin[3], boxMax[3], point[3];
    for (int axis = 0; axis < 3; ++axis) {
        boxMin[axis] = _mm_set1_ps(box.Mins()[axis]);
        boxMax[axis] = _mm_set1_ps(box.Maxs()[axis]);
        point[axis] = _mm_set1_ps(centre[axis]);
    }
    const __m128 zero = _mm_setzero_ps(), reach = _mm_set1_ps(reach2);
    for (int q = 0; q < kBlock; q += 4) {
        // As btDbvt's box test: apart when the query's maximum is below the leaf's minimum, or the
        // leaf's maximum below the query's minimum, on some axis.
        __m128 apart = zero, d2 = zero;
        for (int axis = 0; axis < 3; ++axis) {
            const __m128 lo = _mm_load_ps(&rows.min[axis][q]);
            const __m128 hi = _mm_load_ps(&rows.max[axis][q]);
            apart = _mm_or_ps(apart, _mm_or_ps(_mm_cmplt_ps(boxMax[axis], lo), _mm_cmplt_ps(hi, boxMin[axis])));
            if constexpr (Ball) {
                const __m128 out =
                    _mm_max_ps(_mm_max_ps(_mm_sub_ps(lo, point[axis]), _mm_sub_ps(point[axis], hi)), zero);
                d2 = axis == 0 ? _mm_mul_ps(out, out) : _mm_add_ps(d2, _mm_mul_ps(out, out));
            }
        }
        if constexpr (Ball) apart = _mm_or_ps(apart, _mm_cmpgt_ps(d2, reach));
        hits |= static_cast<unsigned>(~_mm_movemask_ps(apart) & 0xF) << q;
    }
#else
    for (int k = 0; k < kBlock; ++k) {
        bool apart = false;
        btScalar d2 = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar lo = rows.min[axis][k], hi = rows.max[axis][k];
            apart = apart || box.Maxs()[axis] < lo || hi < box.Mins()[axis];
            const btScalar out = std::max(std::max(lo - centre[axis], centre[axis] - hi), btScalar(0));
            d2 = axis == 0 ? out * out : d2 + out * out;
        }
        if (Ball && d2 > reach2) apart = true;
        if (!apart) hits |= 1u << k;
    }
#endif
    return hits;
}

}  // namespace eng
