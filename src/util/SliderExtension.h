#pragma once
// SliderExtension: setting a slider's value without raising its value-changed notification.
#include "engine/ui/Slider.h"

class SliderExtension {
public:
    // Sets the value (clamped and rounded as the slider does) without notifying listeners; the fill and
    // handle follow. Nothing for a null slider.
    static void SetValueWithoutNotify(eng::Slider* slider, float value) {
        if (slider) slider->SetValueWithoutNotify(value);
    }
};
