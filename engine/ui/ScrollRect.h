#pragma once
// eng::ScrollRect: a view onto a larger content rectangle that the pointer drags (a scroll view).
// The content moves with the drag along the allowed axes; when released it keeps sliding with its
// speed (inertia) and, in Elastic mode, springs back inside the view; in Clamped mode it never leaves
// it. A press on a button inside that turns into a drag is no click.
#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    MR_TYPE(ScrollRect, Component)

    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    void LateUpdate() override;
    void OnDisable() override;

    RectTransform* content() const { return m_Content.get(); }
    void SetContent(RectTransform* c) { m_Content = c; }
    RectTransform* viewport() const { return m_Viewport.get(); }
    void SetViewport(RectTransform* v) { m_Viewport = v; }
    bool horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool v) { m_Horizontal = v; }
    bool vertical() const { return m_Vertical; }
    void SetVertical(bool v) { m_Vertical = v; }
    MovementType movementType() const { return m_MovementType; }
    void SetMovementType(MovementType m) { m_MovementType = m; }
    bool inertia() const { return m_Inertia; }
    void SetInertia(bool v) { m_Inertia = v; }
    const Vector2& velocity() const { return m_Velocity; }
    void SetVelocity(const Vector2& v) { m_Velocity = v; }
    bool dragging() const { return m_Dragging; }

    // Scroll position, 0..1 per axis (0: left / bottom edge of the content shown).
    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& p);
    UIEvent<Vector2>& onValueChanged() { return m_OnValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

private:
    RectTransform* viewRect() const;
    // Content and view bounds in the view's local space.
    void UpdateBounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax);
    Vector2 CalculateOffset(const Vector2& delta);
    void SetContentAnchoredPosition(Vector2 position);
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> m_Content;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    Ref<RectTransform> m_Viewport;
    UIEvent<Vector2> m_OnValueChanged;

    Vector2 m_PointerStartLocal{0.0f};
    Vector2 m_ContentStartPosition{0.0f};
    Vector2 m_PrevPosition{0.0f};
    Vector2 m_Velocity{0.0f};
    Vector2 m_ElasticVelocity{0.0f};
    bool m_Dragging = false;
};

}  // namespace eng
