/*
 * Binds the shared line layout to a row: isVertical is false in each step, so widths add up along
 * axis 0 while on axis 1 the tallest child decides.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(HorizontalLayoutGroup)

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

}  // namespace eng
