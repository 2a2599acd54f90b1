/*
 * Lays children out in a line and sums up the space they need. CalcAlongAxis runs first and stores
 * minimum, preferred and flexible totals; SetChildrenAlongAxis reads those totals back to share
 * out the actual size. Both take their figures for a child from GetChildSizes, so measuring and
 * placing agree. On the stacking axis sizes add up with spacing, while on the other axis each
 * child is fitted on its own.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace eng {

MR_DEFINE_TYPE(HorizontalOrVerticalLayoutGroup, m_Spacing, m_ChildForceExpandWidth, m_ChildForceExpandHeight,
               m_ChildControlWidth, m_ChildControlHeight)

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size is not controlled counts with its present size as both minimum and
    // preferred, so it neither shrinks nor grows by itself.
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutRebuilder::GetMinSize(child, axis);
        preferred = LayoutRebuilder::GetPreferredSize(child, axis);
        flexible = LayoutRebuilder::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives a share of at least 1 but keeps a larger one.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float padding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True for the axis across the stack: a vertical group on axis 0, or a horizontal one on axis
    // 1.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float mn, pref, flex;
        GetChildSizes(child, axis, control, expand, mn, pref, flex);
        if (alongOtherAxis) {
            // Across the stack the largest child decides, and spacing plays no part.
            totalMin = std::max(mn + padding, totalMin);
            totalPreferred = std::max(pref + padding, totalPreferred);
            totalFlexible = std::max(flex, totalFlexible);
        } else {
            totalMin += mn + m_Spacing;
            totalPreferred += pref + m_Spacing;
            totalFlexible += flex;
        }
    }
    // The loop adds a spacing after the last child too: three children of 50 with spacing 10 reach
    // 180, corrected to 170. Without children nothing was added, so only the padding remains.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // A child may report a minimum above its preferred size; this keeps the totals in order.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float size = rt->rect().size()[axis];
    bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    float padding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    const auto& children = rectChildren();
    if (alongOtherAxis) {
        float inner = size - padding;
        for (RectTransform* child : children) {
            float mn, pref, flex;
            GetChildSizes(child, axis, control, expand, mn, pref, flex);
            // A flexible child fills the inner size, others stop at their preferred size: inner
            // 300 with preferred 100 gives 100. The minimum wins when space is short, so the child
            // may then overflow. The inner max keeps the clamp's bounds in order.
            float required = std::clamp(inner, mn, std::max(mn, flex > 0 ? size : pref));
            float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_Padding.m_Left : m_Padding.m_Top);
    // These totals come from CalcAlongAxis, so it must have run for this axis with the current
    // children.
    float totalMin = axis == 0 ? minWidth() : minHeight();
    float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
    float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
    float flexMultiplier = 0;
    float surplus = size - totalPreferred;
    if (surplus > 0) {
        // With no flexible child the whole block is offset instead. Otherwise the surplus is split
        // by share: 100 left over and shares of 1 and 3 give a multiplier of 25, so 25 and 75.
        if (totalFlexible == 0)
            pos = GetStartOffset(axis, totalPreferred - padding);
        else if (totalFlexible > 0)
            flexMultiplier = surplus / totalFlexible;
    }
    float minMaxLerp = 0;
    // Tells how far the children grow from minimum to preferred: totals of 100 and 300 in a size
    // of 200 give 0.5. Below the total minimum it stays 0 and the children overflow. Equal totals
    // are skipped to avoid dividing by zero.
    if (totalMin != totalPreferred) minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    for (RectTransform* child : children) {
        float mn, pref, flex;
        GetChildSizes(child, axis, control, expand, mn, pref, flex);
        float childSize = Mathf::LerpUnclamped(mn, pref, minMaxLerp) + flex * flexMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // An uncontrolled child keeps its size and is aligned inside its slot; the position
            // below still advances by the slot, not by the child's own size.
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + m_Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::AppendLayoutSettings(std::vector<uint64_t>& record) const {
    LayoutGroup::AppendLayoutSettings(record);
    // Flags are stored as 1 or 0, after the entries of the base class.
    record.insert(record.end(), {LayoutRecordEntry(m_Spacing), LayoutRecordEntry(m_ChildForceExpandWidth ? 1 : 0),
                                 LayoutRecordEntry(m_ChildForceExpandHeight ? 1 : 0),
                                 LayoutRecordEntry(m_ChildControlWidth ? 1 : 0),
                                 LayoutRecordEntry(m_ChildControlHeight ? 1 : 0)});
}

}  // namespace eng
