/*
 * Scrolls a content rectangle inside a view by changing its anchored position. A drag places the
 * content relative to where pointer and content stood at its start, while LateUpdate measures the
 * speed. After release LateUpdate uses that speed to glide, or springs the content back in Elastic
 * mode. Both paths ask CalculateOffset how far the content has left the view's edge and move it
 * through SetContentAnchoredPosition, which respects locked axes and raises the change event.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIEventFields.h"

#include <cmath>

namespace eng {

MR_DEFINE_TYPE(ScrollRect, m_Content, m_Horizontal, m_Vertical, m_MovementType, m_Elasticity, m_Inertia,
               m_DecelerationRate, m_Viewport, m_OnValueChanged)

RectTransform* ScrollRect::viewRect() const {
    if (m_Viewport) return m_Viewport.get();
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::OnDisable() {
    m_Dragging = false;
    m_Velocity = Vector2(0.0f);
}

// Requires m_Content, which the callers check first. World corners are brought into view space and
// boxed, so scaled or rotated content gets its axis-aligned bounds.
void ScrollRect::UpdateBounds(Vector2& cMin, Vector2& cMax, Vector2& vMin, Vector2& vMax) {
    RectTransform* view = viewRect();
    Rect vr = view->rect();
    vMin = vr.position();
    vMax = vr.position() + vr.size();
    std::array<Vector3, 4> corners;
    m_Content->GetWorldCorners(corners);
    cMin = Vector2(Mathf::Infinity);
    cMax = Vector2(-Mathf::Infinity);
    for (const Vector3& w : corners) {
        Vector2 p(view->InverseTransformPoint(w));
        cMin = glm::min(cMin, p);
        cMax = glm::max(cMax, p);
    }
    // Content smaller than the view is treated as the view's size, kept at its pivot side.
    Vector2 size = cMax - cMin, viewSize = vMax - vMin;
    Vector2 pivot = m_Content->pivot();
    for (int i = 0; i < 2; ++i) {
        float excess = viewSize[i] - size[i];
        // A view of 100 and content of 60 leave 40 over; with pivot 0.5 the bounds grow by 20 on
        // each side, leaving no range to scroll.
        if (excess > 0) {
            cMin[i] -= excess * pivot[i];
            cMax[i] += excess * (1.0f - pivot[i]);
        }
    }
}

// Returns the correction that brings the content, once moved by delta, back to covering the view.
// With view 0 to 100, content -50 to 150 and delta 70, the content's minimum would be 20, so the
// offset is -20. Locked axes and Unrestricted mode give zero.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) {
    Vector2 offset(0.0f);
    if (m_MovementType == MovementType::Unrestricted || !m_Content) return offset;
    Vector2 cMin, cMax, vMin, vMax;
    UpdateBounds(cMin, cMax, vMin, vMax);
    for (int i = 0; i < 2; ++i) {
        if ((i == 0 && !m_Horizontal) || (i == 1 && !m_Vertical)) continue;
        float mn = cMin[i] + delta[i], mx = cMax[i] + delta[i];
        if (mn > vMin[i])
            offset[i] = vMin[i] - mn;
        else if (mx < vMax[i])
            offset[i] = vMax[i] - mx;
    }
    return offset;
}

// The result grows ever more slowly and stays below the view size: 100 of overshoot in a view of
// 200 gives about 43.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    if (!m_Content) return;
    Vector2 cur = m_Content->anchoredPosition();
    if (!m_Horizontal) position.x = cur.x;
    if (!m_Vertical) position.y = cur.y;
    if (position != cur) {
        m_Content->SetAnchoredPosition(position);
        // Raised after the move, so listeners receive the new scroll position, and only if the
        // position really changed.
        m_OnValueChanged.Invoke(normalizedPosition());
    }
}

// A press halts any glide, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    m_Velocity = Vector2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!m_Content) return;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera,
                                                            m_PointerStartLocal);
    m_ContentStartPosition = m_Content->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_Dragging || !m_Content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera, local))
        return;
    // Measured from the drag's start in view space, not summed per event, so limits applied on the
    // way leave no lasting error when the pointer returns.
    Vector2 pointerDelta = local - m_PointerStartLocal;
    Vector2 position = m_ContentStartPosition + pointerDelta;
    Vector2 offset = CalculateOffset(position - m_Content->anchoredPosition());
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        // Beyond the edge the content follows the pointer less and less.
        Vector2 viewSize = viewRect()->rect().size();
        // The offset has already pulled the content to the edge; subtracting the damped part,
        // which has the same sign, lets it out again by a reduced amount.
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0) position[i] -= RubberDelta(offset[i], viewSize[i]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_Dragging = false;
}

void ScrollRect::LateUpdate() {
    if (!m_Content) return;
    float dt = Time::unscaledDeltaTime();
    // Unscaled time keeps scrolling independent of the time scale; a zero step must stop here
    // because the speed below is divided by it.
    if (dt <= 0) return;
    Vector2 offset = CalculateOffset(Vector2(0.0f));
    if (!m_Dragging && (offset != Vector2(0.0f) || m_Velocity != Vector2(0.0f))) {
        Vector2 position = m_Content->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            // Each axis is handled alone: one can spring back while the other still glides. The
            // spring cancels the glide speed on its axis.
            if (m_MovementType == MovementType::Elastic && offset[i] != 0) {
                float speed = m_ElasticVelocity[i];
                position[i] = Mathf::SmoothDamp(position[i], position[i] + offset[i], speed, m_Elasticity,
                                                Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                m_ElasticVelocity[i] = speed;
                m_Velocity[i] = 0;
            } else if (m_Inertia) {
                // The rate is the fraction of speed left after one second, whatever the frame
                // rate: at 0.135, a speed of 1000 falls to about 367 in half a second.
                m_Velocity[i] *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(m_Velocity[i]) < 1) m_Velocity[i] = 0;
                position[i] += m_Velocity[i] * dt;
            } else {
                m_Velocity[i] = 0;
            }
        }
        if (m_MovementType == MovementType::Clamped) {
            offset = CalculateOffset(position - m_Content->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && m_Inertia) {
        Vector2 v = (m_Content->anchoredPosition() - m_PrevPosition) / dt;
        // Blends towards the latest speed to even out jitter. A 10 unit move in 0.02 s is a speed
        // of 500, and a factor of 0.2 lifts the velocity from 0 to 100.
        m_Velocity = m_Velocity + (v - m_Velocity) * Mathf::Clamp01(dt * 10.0f);
    }
    // Recorded on undragged frames too, so the first dragged frame has a recent position to
    // measure from.
    m_PrevPosition = m_Content->anchoredPosition();
}

Vector2 ScrollRect::normalizedPosition() {
    if (!m_Content) return Vector2(0.0f);
    Vector2 cMin, cMax, vMin, vMax;
    UpdateBounds(cMin, cMax, vMin, vMax);
    Vector2 out(0.0f);
    for (int i = 0; i < 2; ++i) {
        float range = (cMax[i] - cMin[i]) - (vMax[i] - vMin[i]);
        // Content -50 to 150 in a view of 0 to 100 has a range of 100 and gives 0.5. Without a
        // range the result is just 0 or 1, which avoids dividing by zero.
        out[i] = range > 1e-4f ? (vMin[i] - cMin[i]) / range : (vMin[i] > cMin[i] ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2& p) {
    if (!m_Content) return;
    Vector2 cMin, cMax, vMin, vMax;
    UpdateBounds(cMin, cMax, vMin, vMax);
    Vector2 position = m_Content->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
        float range = (cMax[i] - cMin[i]) - (vMax[i] - vMin[i]);
        // For a view minimum of 0, a range of 100 and p of 0.25, the content's minimum must be
        // -25; from -50 it moves by 25.
        float target = vMin[i] - Mathf::Clamp01(p[i]) * range;  // wanted content min
        position[i] += target - cMin[i];
    }
    SetContentAnchoredPosition(position);
}

}  // namespace eng
