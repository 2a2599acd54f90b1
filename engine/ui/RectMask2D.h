#pragma once
// eng::RectMask2D: clips the graphics below it to its rectangle (scroll views). The pointer cannot hit
// the clipped-away parts either.
#include "engine/core/Component.h"

namespace eng {

class RectMask2D : public Component {
    MR_TYPE(RectMask2D, Component)
};

}  // namespace eng
