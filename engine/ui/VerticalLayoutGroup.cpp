/*
 * Forwards the layout passes to the shared axis helpers, with axis 0 horizontal and 1 vertical;
 * the constant true selects vertical stacking in all four.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(VerticalLayoutGroup)

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

}  // namespace eng
