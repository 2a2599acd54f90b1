#pragma once
// ScrollViewExtension: brings an item of a scroll view into sight. Vertical views shift their content along
// local y, every other view along local x, and nothing moves when the item is already wholly in view. The
// offsets add extra room around the item at each edge, in view units. Scrolling stops the view's momentum
// first so it does not drift off afterwards.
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
