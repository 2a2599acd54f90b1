#pragma once
// eng::IPointerEnterHandler: implemented by canvas components that react when the pointer moves onto the object. The UI system sends it to the first
// component implementing it on the hit object or its ancestors.
#include "engine/ui/PointerEventData.h"

namespace eng {

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    // Called when the pointer moves onto the object.
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace eng
