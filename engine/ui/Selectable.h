#pragma once
// eng::Selectable: the base of canvas controls (buttons, toggles, sliders, input fields). It tracks the
// pointer (inside, pressed), tells whether the control accepts input (its own switch and every canvas
// group above) and tints its target graphic for the normal, highlighted, pressed and disabled states.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace eng {

class Graphic;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    MR_TYPE(Selectable, Component)

    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    // The tints of the states, multiplied by colorMultiplier, blended over fadeDuration seconds.
    struct ColorBlock {
        MR_RECORD(ColorBlock)
        Color m_NormalColor = Color::White();
        Color m_HighlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
        Color m_PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
        Color m_SelectedColor{0.96f, 0.96f, 0.96f, 1.0f};
        Color m_DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float m_ColorMultiplier = 1.0f;
        float m_FadeDuration = 0.1f;
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool v);
    // Own switch and every canvas group above allow input.
    bool IsInteractable() const;
    Transition transition() const { return m_Transition; }
    void SetTransition(Transition t) { m_Transition = t; }
    const ColorBlock& colors() const { return m_Colors; }
    void SetColors(const ColorBlock& c) { m_Colors = c; }
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void SetTargetGraphic(Graphic* g) { m_TargetGraphic = g; }

    bool isPointerInside() const { return m_IsPointerInside; }
    bool isPointerDown() const { return m_IsPointerDown; }
    SelectionState currentSelectionState() const;

    // Applies the tint of the current state when it changed (the UI system calls it each frame).
    void RefreshState();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void DoStateTransition(SelectionState state, bool instant);

    bool m_Interactable = true;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    Ref<Graphic> m_TargetGraphic;

private:
    bool m_IsPointerInside = false;
    bool m_IsPointerDown = false;
    bool m_HasAppliedState = false;
    SelectionState m_AppliedState = SelectionState::Normal;
};

}  // namespace eng
