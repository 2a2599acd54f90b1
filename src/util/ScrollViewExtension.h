#pragma once
// ScrollViewExtension: scrolling a scroll view so that one of its items is inside the view. Vertical
// views move their content's local y, all others their content's local x; an item that is
// already fully visible leaves the content where it is. Offsets widen the margin kept around the item
// at each edge (in the view's units). The scroll view's velocity is set to zero first, so inertia does
// not carry the content away again.
#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class ScrollViewExtension {
public:
    // Scrolls the item into the view with no margins. Nothing for a null view or item.
    static void ScrollItemVisible(eng::ScrollRect* scrollRect, const eng::RectTransform* rectTransItem);
    // The same with a margin per edge.
    static void ScrollItemVisible(eng::ScrollRect* scrollRect, const eng::RectTransform* rectTransItem,
                                  float offsetLeft, float offsetTop, float offsetRight, float offsetBottom);
    // Margins from a rectangle's fields read as (x: left, y: top, width: right, height: bottom).
    static void ScrollItemVisible(eng::ScrollRect* scrollRect, const eng::RectTransform* rectTransItem,
                                  const eng::Rect& offset);
    // Margins from an integer edge-offset record.
    static void ScrollItemVisible(eng::ScrollRect* scrollRect, const eng::RectTransform* rectTransItem,
                                  const eng::LayoutGroup::RectOffset& offset);
};
