#pragma once
// eng::IBeginDragHandler: implemented by canvas components that react when a press on the object moved past the drag threshold. The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    // Called when a press on the object moved past the drag threshold.
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace eng
