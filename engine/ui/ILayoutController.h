#pragma once
// eng::ILayoutController: a component that sizes and places rectangles (its own or its children's).
// The layout pass calls the horizontal step top-down after every element's horizontal input was
// computed, then the same for the vertical axis, so heights may depend on widths (wrapped text).
namespace eng {

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

}  // namespace eng
