#pragma once
// eng::LayoutGroup: the base of components that arrange their children (horizontal, vertical, grid).
// It keeps the padding and the alignment of the children inside the group's rectangle, collects the
// children taking part (active, not ignoring layout) and reports the group's own minimum, preferred
// and flexible sizes to an enclosing group.
#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextGenerator.h"

#include <vector>

namespace eng {

class RectTransform;

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
    MR_TYPE(LayoutGroup, Component)

    // Space kept free inside the group's edges.
    struct RectOffset {
        MR_RECORD(RectOffset)
        int m_Left = 0;
        int m_Right = 0;
        int m_Top = 0;
        int m_Bottom = 0;
        int horizontal() const { return m_Left + m_Right; }
        int vertical() const { return m_Top + m_Bottom; }
    };

    const RectOffset& padding() const { return m_Padding; }
    void SetPadding(const RectOffset& p) { m_Padding = p; }
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor a) { m_ChildAlignment = a; }

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return m_TotalMin[0]; }
    float preferredWidth() const override { return m_TotalPreferred[0]; }
    float flexibleWidth() const override { return m_TotalFlexible[0]; }
    float minHeight() const override { return m_TotalMin[1]; }
    float preferredHeight() const override { return m_TotalPreferred[1]; }
    float flexibleHeight() const override { return m_TotalFlexible[1]; }
    void AppendLayoutSettings(std::vector<uint64_t>& record) const override;

protected:
    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return m_RectChildren; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Fraction of the free space left of (or above) the children: 0, 0.5 or 1.
    float GetAlignmentOnAxis(int axis) const;
    // Start of content that needs `requiredSpaceWithoutPadding` along an axis, aligned in the group.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child from the group's left (axis 0) or top (axis 1) edge, optionally with a size.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

private:
    std::vector<RectTransform*> m_RectChildren;
    float m_TotalMin[2] = {0, 0};
    float m_TotalPreferred[2] = {0, 0};
    float m_TotalFlexible[2] = {0, 0};
};

}  // namespace eng
