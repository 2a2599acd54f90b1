/*
 * Resizes a rectangle to the minimum or preferred size that LayoutRebuilder reports for it, one
 * axis at a time and each with its own fit mode.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace eng {

MR_DEFINE_TYPE(ContentSizeFitter, m_HorizontalFit, m_VerticalFit)

void ContentSizeFitter::Fit(int axis, FitMode mode) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // An unconstrained axis is left as it is, so its size can still be set elsewhere.
    if (!rt || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutRebuilder::GetMinSize(rt, axis)
                                          : LayoutRebuilder::GetPreferredSize(rt, axis);
    auto ax = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    // Writes only on a difference, so a settled layout does not touch the transform again.
    if (rt->rect().size()[axis] != size) rt->SetSizeWithCurrentAnchors(ax, size);
}

void ContentSizeFitter::SetLayoutHorizontal() {
    Fit(0, m_HorizontalFit);
}
void ContentSizeFitter::SetLayoutVertical() {
    Fit(1, m_VerticalFit);
}

void ContentSizeFitter::AppendLayoutSettings(std::vector<uint64_t>& record) const {
    record.insert(record.end(), {LayoutRecordEntry(static_cast<int>(m_HorizontalFit)),
                                 LayoutRecordEntry(static_cast<int>(m_VerticalFit))});
}

}  // namespace eng
