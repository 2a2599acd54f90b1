#pragma once
// eng::IPointerClickHandler: implemented by canvas components that react when a press began and ended on the object without being dragged. The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Called when a press began and ended on the object without being dragged.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace eng
