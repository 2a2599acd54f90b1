/*
 * Turns pointer presses and drags into a value within a range, and shows that value by moving the
 * anchors of the fill and handle rectangles. Pointer input passes through UpdateDrag, which finds
 * a 0..1 fraction along the track, then through SetNormalizedValue to Set, which clamps, stores,
 * redraws and notifies. Changes to range, direction or rectangles redraw through UpdateVisuals.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIEventFields.h"

#include <cmath>

namespace eng {

MR_DEFINE_TYPE(Slider, m_FillRect, m_HandleRect, m_Direction, m_MinValue, m_MaxValue, m_WholeNumbers, m_Value,
               m_OnValueChanged)

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(m_Value, false);
    // Set returns early when the value is already in range, so the rectangles need this separate
    // update.
    UpdateVisuals();
}

int Slider::axis() const {
    return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1;
}
bool Slider::reverse() const {
    return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
}

float Slider::ClampValue(float v) const {
    float c = Mathf::Clamp(v, m_MinValue, m_MaxValue);
    if (m_WholeNumbers) c = Mathf::Round(c);
    return c;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    float c = ClampValue(v);
    if (m_Value == c) return;
    m_Value = c;
    // The value is stored and drawn before listeners run, so a listener that reads it sees the new
    // one.
    UpdateVisuals();
    if (notify) m_OnValueChanged.Invoke(c);
}

void Slider::SetMinValue(float v) {
    if (m_MinValue == v) return;
    m_MinValue = v;
    Set(m_Value, true);
    // The position can change though the value does not: with value 5 and maximum 10, raising the
    // minimum from 0 to 4 moves it from 0.5 to 1/6.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    if (m_MaxValue == v) return;
    m_MaxValue = v;
    Set(m_Value, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    if (m_WholeNumbers == v) return;
    m_WholeNumbers = v;
    Set(m_Value, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction, so it counts as the start.
    if (Mathf::Approximately(m_MinValue, m_MaxValue)) return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, m_Value);
}
void Slider::SetNormalizedValue(float v) {
    SetValue(Mathf::Lerp(m_MinValue, m_MaxValue, v));
}

void Slider::SetDirection(Direction d) {
    m_Direction = d;
    UpdateVisuals();
}
void Slider::SetFillRect(RectTransform* r) {
    m_FillRect = r;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
    m_HandleRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = m_FillRect.get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        // Only the slider's axis is written. At 0.25 the fill spans 0..0.25, or 0.75..1 when
        // reversed.
        mn[a] = reverse() ? 1.0f - n : 0.0f;
        mx[a] = reverse() ? 1.0f : n;
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = m_HandleRect.get()) {
        Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
        mn[a] = mx[a] = reverse() ? 1.0f - n : n;
        handle->SetAnchors(mn, mx);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The track is the handle's parent, else the fill's parent, else the slider itself.
    RectTransform* track = nullptr;
    if (m_HandleRect && m_HandleRect->parentRectTransform())
        track = m_HandleRect->parentRectTransform();
    else if (m_FillRect && m_FillRect->parentRectTransform())
        track = m_FillRect->parentRectTransform();
    else
        track = dynamic_cast<RectTransform*>(transform());
    if (!track) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, e.pressEventCamera, local))
        return;
    Rect r = track->rect();
    int a = axis();
    if (r.size()[a] <= 0) return;
    // With a track starting at -100 and 200 wide, local 50 gives 150 / 200 = 0.75, or 0.25 once
    // reversed. Points beyond the ends give 0 or 1.
    float t = Mathf::Clamp01((local[a] - r.position()[a]) / r.size()[a]);
    SetNormalizedValue(reverse() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base handler runs even when the slider then ignores the press.
    Selectable::OnPointerDown(e);
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

}  // namespace eng
