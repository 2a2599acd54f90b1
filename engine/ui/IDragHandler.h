#pragma once
// eng::IDragHandler: implemented by canvas components that react when the pointer moved during a drag of the object. The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // Called when the pointer moved during a drag of the object.
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace eng
