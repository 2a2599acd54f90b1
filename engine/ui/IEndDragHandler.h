#pragma once
// eng::IEndDragHandler: implemented by canvas components that react when a drag of the object ends. The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    // Called when a drag of the object ends.
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace eng
