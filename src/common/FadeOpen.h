#pragma once
// FadeOpen: uncovers the screen when its scene starts (for scenes that need no fade-in of their own).
#include "engine/core/Component.h"

namespace Common::FadeManagment {

class FadeOpen : public eng::Component {
    MR_TYPE(FadeOpen, eng::Component)

    void Start() override;
};

}  // namespace Common::FadeManagment
