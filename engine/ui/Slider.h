#pragma once
// eng::Slider: a value between minValue and maxValue chosen by dragging along the slider. The value is
// clamped to the range and, with wholeNumbers, rounded. SetValue (and range changes that move the value)
// notify onValueChanged only when the value changes; SetValueWithoutNotify never does. The fill
// rectangle and the handle follow the value.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    MR_TYPE(Slider, Selectable)

    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    void OnEnable() override;

    float value() const { return m_Value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return m_MinValue; }
    void SetMinValue(float v);
    float maxValue() const { return m_MaxValue; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool v);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    Direction direction() const { return m_Direction; }
    void SetDirection(Direction d);
    RectTransform* fillRect() const { return m_FillRect.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return m_HandleRect.get(); }
    void SetHandleRect(RectTransform* r);
    UIEvent<float>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    int axis() const;
    bool reverse() const;

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;
    UIEvent<float> m_OnValueChanged;
};

}  // namespace eng
