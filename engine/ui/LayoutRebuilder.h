#pragma once
// eng::LayoutRebuilder: runs the layout of a canvas tree: every layout element's horizontal input is
// computed bottom-up, every controller sets widths top-down, then the same for heights (which may
// depend on widths). Inactive objects and disabled components take no part; a tree without an enabled
// controller (layout group or size fitter) on an active object is left as it is.
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <vector>

namespace eng {

class LayoutRebuilder {
public:
    static void Rebuild(RectTransform* root);
    // The same, but a tree is not laid out again while nothing its layout reads differs from how it
    // stood after the last layout that kept `record` (the caller keeps one per tree, empty at first):
    // the objects of the tree and whether they are active, their components and enabled flags, the
    // rectangles' anchors, pivots, sizes and positions, the element sizes and priorities that groups and
    // size fitters read, and every controller's settings.
    static void Rebuild(RectTransform* root, std::vector<uint64_t>& record);
    // Minimum, preferred and flexible size of a rectangle along an axis (0 horizontal, 1 vertical),
    // from its layout elements (the highest priority wins; preferred is at least the minimum).
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // Whether a child takes part in its parent's layout group.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace eng
