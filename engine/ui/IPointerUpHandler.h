#pragma once
// eng::IPointerUpHandler: implemented by canvas components that react when the press that began on the object ends (wherever the pointer is). The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Called when the press that began on the object ends (wherever the pointer is).
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace eng
