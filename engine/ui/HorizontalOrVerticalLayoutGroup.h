#pragma once
// eng::HorizontalOrVerticalLayoutGroup: children in a row or a column with spacing between them. Along
// the row, sizes go from the children's minimum towards their preferred size as room allows, and
// extra room is shared by flexible weight (childForceExpand makes every child flexible); across it, a
// child fills the group when controlled and flexible, else takes its preferred size.
#include "engine/ui/LayoutGroup.h"

namespace eng {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    MR_TYPE(HorizontalOrVerticalLayoutGroup, LayoutGroup)

    float spacing() const { return m_Spacing; }
    void SetSpacing(float s) { m_Spacing = s; }
    void SetChildForceExpandWidth(bool v) { m_ChildForceExpandWidth = v; }
    void SetChildForceExpandHeight(bool v) { m_ChildForceExpandHeight = v; }
    void SetChildControlWidth(bool v) { m_ChildControlWidth = v; }
    void SetChildControlHeight(bool v) { m_ChildControlHeight = v; }
    void AppendLayoutSettings(std::vector<uint64_t>& record) const override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float m_Spacing = 0.0f;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

}  // namespace eng
