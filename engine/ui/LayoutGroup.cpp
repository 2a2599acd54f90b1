/*
 * Shared half of the layout groups: the horizontal input pass gathers the participating children,
 * derived classes store their totals per axis, and the placing helpers turn padding and alignment
 * into edge insets. The child list is rebuilt only in the horizontal input pass, so that pass must
 * run before anything reads the list.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/CachedCast.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace eng {

MR_DEFINE_RECORD(LayoutGroup::RectOffset, m_Left, m_Right, m_Top, m_Bottom)
MR_DEFINE_TYPE(LayoutGroup, m_Padding, m_ChildAlignment)

RectTransform* LayoutGroup::rectTransform() const {
    return CachedCast<RectTransform>(transform());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    m_RectChildren.clear();
    for (Transform* t : transform()->children()) {
        auto* rt = CachedCast<RectTransform>(t);
        if (!rt || !rt->gameObject()->activeInHierarchy() || LayoutRebuilder::IgnoresLayout(rt)) continue;
        m_RectChildren.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_TotalMin[axis] = totalMin;
    m_TotalPreferred[axis] = totalPreferred;
    m_TotalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(m_ChildAlignment);
    // The anchor value counts row by row in threes: 5 gives column 2 (1.0, right) and row 1 (0.5,
    // middle).
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    float available = rectTransform() ? rectTransform()->rect().size()[axis] : 0.0f;
    // Negative when the content is too large, so centred content then overflows both edges
    // equally. With width 200, padding 10 and 20 and content 100, the surplus is 70, and centring
    // starts at 10 + 35 = 45.
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? m_Padding.m_Left : m_Padding.m_Top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                         size);
}

void LayoutGroup::AppendLayoutSettings(std::vector<uint64_t>& record) const {
    // A setting left out here could change without the recorded rebuild noticing, leaving the old
    // layout in place.
    record.insert(record.end(), {LayoutRecordEntry(m_Padding.m_Left), LayoutRecordEntry(m_Padding.m_Right),
                                 LayoutRecordEntry(m_Padding.m_Top), LayoutRecordEntry(m_Padding.m_Bottom),
                                 LayoutRecordEntry(static_cast<int>(m_ChildAlignment))});
}

}  // namespace eng
