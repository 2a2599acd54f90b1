/*
 * Moves a scroll view's content by the least amount that brings an item, plus its margins, inside
 * the view. The overloads all lead to the one with four float margins, which works out the item's
 * edges from its local position, pivot and size. It compares them with the view's edges and shifts
 * the content along one axis only. The item's local position is used as a position in the content,
 * so the item is expected directly under it.
 */
#include "src/util/ScrollViewExtension.h"

#include "engine/core/GameObject.h"
#include "src/util/TransformExtension.h"

void ScrollViewExtension::ScrollItemVisible(eng::ScrollRect* scrollRect,
                                            const eng::RectTransform* rectTransItem) {
    ScrollItemVisible(scrollRect, rectTransItem, 0.0f, 0.0f, 0.0f, 0.0f);
}

void ScrollViewExtension::ScrollItemVisible(eng::ScrollRect* scrollRect,
                                            const eng::RectTransform* rectTransItem, float offsetLeft,
                                            float offsetTop, float offsetRight, float offsetBottom) {
    if (!scrollRect || !rectTransItem) return;
    // This comes before the content check, so the velocity is cleared even when there is nothing
    // to move.
    scrollRect->SetVelocity(eng::Vector2(0.0f));
    eng::RectTransform* content = scrollRect->content();
    const auto* view = dynamic_cast<const eng::RectTransform*>(scrollRect->transform());
    if (!content || !view) return;

    const eng::Rect viewRect = view->rect();
    const eng::Vector3& contentPos = content->localPosition();
    const eng::Vector3& itemPos = rectTransItem->localPosition();
    const eng::Rect itemRect = rectTransItem->rect();
    const eng::Vector2 pivot = rectTransItem->pivot();
    const float w = itemRect.width, h = itemRect.height;

    if (scrollRect->vertical()) {
        const float top = itemPos.y + (1.0f - pivot.y) * h;  // item's top edge in the content
        const float bottom = itemPos.y - pivot.y * h;        // item's bottom edge in the content
        // -contentPos.y is read as the content coordinate at the view's top edge. The top is
        // tested first, so an item cut off at both edges is aligned by its top.
        if (top + offsetTop > -contentPos.y) {
            TransformExtension::SetLocalPositionY(content, -top - offsetTop);
        } else if (viewRect.height + bottom - offsetBottom < -contentPos.y) {
            // With a view 300 high, content at y 0 and an item edge at bottom -500, 300 - 500 is
            // below 0, so the content moves to y 200. A bottom margin of 10 makes that 210.
            TransformExtension::SetLocalPositionY(content, -bottom - viewRect.height + offsetBottom);
        }
        // A view that scrolls both ways is handled as vertical and keeps its x.
        return;
    }
    const float left = itemPos.x - pivot.x * w;
    const float right = itemPos.x + (1.0f - pivot.x) * w;
    if (left - offsetLeft < -contentPos.x) {
        TransformExtension::SetLocalPositionX(content, -left + offsetLeft);
    } else if (right - viewRect.width + offsetRight > -contentPos.x) {
        // With a view 400 wide, content at x 0 and an item whose right edge is at 600, 200 is
        // above 0, so the content moves to x -200.
        TransformExtension::SetLocalPositionX(content, viewRect.width - right - offsetRight);
    }
}

void ScrollViewExtension::ScrollItemVisible(eng::ScrollRect* scrollRect,
                                            const eng::RectTransform* rectTransItem,
                                            const eng::Rect& offset) {
    ScrollItemVisible(scrollRect, rectTransItem, offset.x, offset.y, offset.width, offset.height);
}

void ScrollViewExtension::ScrollItemVisible(eng::ScrollRect* scrollRect,
                                            const eng::RectTransform* rectTransItem,
                                            const eng::LayoutGroup::RectOffset& offset) {
    ScrollItemVisible(scrollRect, rectTransItem, static_cast<float>(offset.m_Left),
                      static_cast<float>(offset.m_Top), static_cast<float>(offset.m_Right),
                      static_cast<float>(offset.m_Bottom));
}
