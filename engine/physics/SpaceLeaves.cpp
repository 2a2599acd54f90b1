#include "engine/physics/SpaceLeaves.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


#include <algorithm>
#include <limits>

namespace eng {

void SpaceLeaves::Build(const btDbvt& tree) {
    m_Count = tree.m_root ? tree.m_leaves : 0;
    const size_t padded = (static_cast<size_t>(m_Count) + kBlock - 1) / kBlock * kBlock;
    m_Leaves.resize(padded);
    for (int axis = 0; axis < 3; ++axis) {
        m_Min[axis].resize(padded);
        m_Max[axis].resize(padded);
    }
    m_Blocks.resize(padded / kBlock);
    if (!m_Count) return;
    // The walk of the tree's box query: a stack, each node's first child pushed before its second.
    // A tree of n leaves never holds more than n + 1 nodes on it.
    m_Stack.resize(static_cast<size_t>(m_Count) + 1);
    const btDbvtNode** stack = m_Stack.data();
    int top = 0;
    stack[top++] = tree.m_root;
    size_t n = 0;
    float* minX = m_Min[0].data();
    float* minY = m_Min[1].data();
    float* minZ = m_Min[2].data();
    float* maxX = m_Max[0].data();
    float* maxY = m_Max[1].data();
    float* maxZ = m_Max[2].data();
    while (top > 0) {
        const btDbvtNode* node = stack[--top];
        if (n == padded) break;  // more leaves than the tree counts: never
        if (node->isinternal()) {
            stack[top++] = node->childs[0];
            stack[top++] = node->childs[1];
            continue;
        }
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        m_Leaves[n] = node;
        minX[n] = lo.x();
        minY[n] = lo.y();
        minZ[n] = lo.z();
        maxX[n] = hi.x();
        maxY[n] = hi.y();
        maxZ[n] = hi.z();
        ++n;
    }
    // Padding no box meets: its minimum above and its maximum below everything.
    const float inf = std::numeric_limits<float>::infinity();
    for (; n < padded; ++n) {
        m_Leaves[n] = nullptr;
        minX[n] = minY[n] = minZ[n] = inf;
        maxX[n] = maxY[n] = maxZ[n] = -inf;
    }
    for (size_t b = 0; b < m_Blocks.size(); ++b) {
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
    const size_t first = block * kBlock;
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
        const size_t at = first + static_cast<size_t>(q);
        // As btDbvt's box test: apart when the query's maximum is below the leaf's minimum, or the
        // leaf's maximum below the query's minimum, on some axis.
        __m128 apart = zero, d2 = zero;
        for (int axis = 0; axis < 3; ++axis) {
            const __m128 lo = _mm_loadu_ps(&m_Min[axis][at]);
            const __m128 hi = _mm_loadu_ps(&m_Max[axis][at]);
            apart = _mm_or_ps(apart, _mm_or_ps(_mm_cmplt_ps(boxMax[axis], lo), _mm_cmplt_ps(hi, boxMin[axis])));
            if (!ball) continue;
            // How far the point is outside the leaf's box on this axis (below its minimum, above its
            // maximum, or zero), squared and summed in axis order as the scalar distance is.
            const __m128 below = _mm_sub_ps(lo, point[axis]), above = _mm_sub_ps(point[axis], hi);
            const __m128 isBelow = _mm_cmpgt_ps(below, zero), isAbove = _mm_cmpgt_ps(above, zero);
            const __m128 out = _mm_or_ps(_mm_and_ps(isBelow, below), _mm_andnot_ps(isBelow, _mm_and_ps(isAbove, above)));
            d2 = axis == 0 ? _mm_mul_ps(out, out) : _mm_add_ps(d2, _mm_mul_ps(out, out));
        }
        if (ball) apart = _mm_or_ps(apart, _mm_cmpgt_ps(d2, reach));
        hits |= static_cast<unsigned>(~_mm_movemask_ps(apart) & 0xF) << q;
    }
#else
    for (int k = 0; k < kBlock; ++k) {
        const size_t i = first + static_cast<size_t>(k);
        bool apart = false;
        btScalar d2 = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar lo = m_Min[axis][i], hi = m_Max[axis][i];
            apart = apart || box.Maxs()[axis] < lo || hi < box.Mins()[axis];
            const btScalar below = lo - centre[axis], above = centre[axis] - hi;
            const btScalar out = below > 0 ? below : above > 0 ? above : btScalar(0);
            d2 = axis == 0 ? out * out : d2 + out * out;
        }
        if (ball && d2 > reach2) apart = true;
        if (!apart) hits |= 1u << k;
    }
#endif
    return hits;
}

}  // namespace eng
