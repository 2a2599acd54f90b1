#pragma once
// eng::IInitializePotentialDragHandler: implemented by canvas components that react when a press may turn into a drag of the object (set useDragThreshold). The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    // Called when a press may turn into a drag of the object (set useDragThreshold).
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

}  // namespace eng
