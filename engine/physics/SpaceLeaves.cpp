#include "engine/physics/SpaceLeaves.h"

#include <emmintrin.h>

#include <limits>

namespace eng {

void SpaceLeaves::Build(const btDbvt& tree) {
    m_Leaves.clear();
    for (int axis = 0; axis < 3; ++axis) {
        m_Min[axis].clear();
        m_Max[axis].clear();
    }
    m_Blocks.clear();
    m_Count = 0;
    if (!tree.m_root) return;
    // The walk of the tree's box query: a stack, each node's first child pushed before its second.
    m_Stack.clear();
    m_Stack.push_back(tree.m_root);
    while (!m_Stack.empty()) {
        const btDbvtNode* n = m_Stack.back();
        m_Stack.pop_back();
        if (n->isinternal()) {
            m_Stack.push_back(n->childs[0]);
            m_Stack.push_back(n->childs[1]);
            continue;
        }
        m_Leaves.push_back(n);
        for (int axis = 0; axis < 3; ++axis) {
            m_Min[axis].push_back(n->volume.Mins()[axis]);
            m_Max[axis].push_back(n->volume.Maxs()[axis]);
        }
    }
    m_Count = static_cast<int>(m_Leaves.size());
    // Padding no box meets: its minimum above and its maximum below everything.
    const float inf = std::numeric_limits<float>::infinity();
    while (m_Leaves.size() % kBlock) {
        m_Leaves.push_back(nullptr);
        for (int axis = 0; axis < 3; ++axis) {
            m_Min[axis].push_back(inf);
            m_Max[axis].push_back(-inf);
        }
    }
    for (size_t first = 0; first < m_Leaves.size(); first += kBlock) {
        btVector3 lo(inf, inf, inf), hi(-inf, -inf, -inf);
        for (size_t i = first; i < first + kBlock && i < static_cast<size_t>(m_Count); ++i) {
            lo.setMin(m_Leaves[i]->volume.Mins());
            hi.setMax(m_Leaves[i]->volume.Maxs());
        }
        m_Blocks.push_back(btDbvtVolume::FromMM(lo, hi));
    }
}

int SpaceLeaves::Test4(int first, const btDbvtVolume& box, bool ball, const btVector3& centre,
                       btScalar reach2) const {
    const auto at = static_cast<size_t>(first);
    // As btDbvt's box test: apart when the query's maximum is below the leaf's minimum, or the leaf's
    // maximum below the query's minimum, on some axis.
    __m128 apart = _mm_setzero_ps();
    __m128 out2[3];
    for (int axis = 0; axis < 3; ++axis) {
        const __m128 lo = _mm_loadu_ps(&m_Min[axis][at]);
        const __m128 hi = _mm_loadu_ps(&m_Max[axis][at]);
        apart = _mm_or_ps(apart, _mm_cmplt_ps(_mm_set1_ps(box.Maxs()[axis]), lo));
        apart = _mm_or_ps(apart, _mm_cmplt_ps(hi, _mm_set1_ps(box.Mins()[axis])));
        if (!ball) continue;
        // How far the point is outside the leaf's box on this axis: below its minimum, above its
        // maximum, or zero.
        const __m128 p = _mm_set1_ps(centre[axis]);
        const __m128 below = _mm_sub_ps(lo, p), above = _mm_sub_ps(p, hi);
        const __m128 zero = _mm_setzero_ps();
        const __m128 isBelow = _mm_cmpgt_ps(below, zero), isAbove = _mm_cmpgt_ps(above, zero);
        const __m128 out = _mm_or_ps(_mm_and_ps(isBelow, below), _mm_andnot_ps(isBelow, _mm_and_ps(isAbove, above)));
        out2[axis] = _mm_mul_ps(out, out);
    }
    int bits = ~_mm_movemask_ps(apart) & 0xF;
    if (ball && bits) {
        // Summed in axis order, as the scalar distance is.
        const __m128 d2 = _mm_add_ps(_mm_add_ps(out2[0], out2[1]), out2[2]);
        bits &= ~_mm_movemask_ps(_mm_cmpgt_ps(d2, _mm_set1_ps(reach2)));
    }
    return bits;
}

}  // namespace eng
