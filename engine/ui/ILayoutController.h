#pragma once
// eng::ILayoutController: a component that sizes and places rectangles (its own or its children's).
// The layout pass calls the horizontal step top-down after every element's horizontal input was
// computed, then the same for the vertical axis, so heights may depend on widths (wrapped text).
#include <bit>
#include <cstdint>
#include <vector>

namespace eng {

// A number, a flag or a choice as one entry of a layout input record (a number by its bits).
inline uint64_t LayoutRecordEntry(float v) {
    return std::bit_cast<uint32_t>(v);
}
inline uint64_t LayoutRecordEntry(int v) {
    return static_cast<uint32_t>(v);
}

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Appends every setting the controller lays out by (padding, spacing, fit modes, ...) to the record
    // of a tree's layout inputs: a tree whose record is as after its last layout is not laid out again.
    // A controller that does not say appends a new number each time, so its tree is laid out every pass.
    virtual void AppendLayoutSettings(std::vector<uint64_t>& record) const {
        static uint64_t s_Fresh = 0;
        record.push_back(++s_Fresh);
    }
};

}  // namespace eng
