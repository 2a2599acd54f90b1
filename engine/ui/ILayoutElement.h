#pragma once
// eng::ILayoutElement: a component that tells layout groups how large its object wants to be (minimum,
// preferred and flexible size per axis; a negative value means "no opinion"). When several components of
// one object answer, the one with the highest layoutPriority wins for each value.
namespace eng {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called before the values of an axis are read (bottom-up: children first).
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

}  // namespace eng
