#pragma once
// eng::IPointerExitHandler: implemented by canvas components that react when the pointer leaves the object. The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    // Called when the pointer leaves the object.
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace eng
