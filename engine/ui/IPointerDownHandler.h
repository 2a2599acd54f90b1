#pragma once
// eng::IPointerDownHandler: implemented by canvas components that react when a press begins on the object. The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    // Called when a press begins on the object.
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace eng
