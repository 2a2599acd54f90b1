#pragma once
// Vfx::VfxParametersChanger: applies a parameter set (colours and gradients) to one visual effect.
// A parameter the effect does not expose (or exposes as another kind) is reported with a warning; the
// others are still applied.
#include "engine/core/Component.h"

#include <memory>

namespace eng {
class VisualEffect;
}

namespace Vfx {

class VfxParametersData;

class VfxParametersChanger : public eng::Component {
    MR_TYPE(VfxParametersChanger, eng::Component)

    // Applies every parameter of `data` in order and remembers the set.
    void Change(const std::shared_ptr<VfxParametersData>& data);
    // The effect written to.
    eng::VisualEffect* VisualEffect() const { return m_VisualEffect.get(); }
    // The set applied last.
    const std::shared_ptr<VfxParametersData>& Data() const { return m_Data; }

private:
    std::shared_ptr<VfxParametersData> m_Data;
    eng::Ref<eng::VisualEffect> m_VisualEffect;
};

}  // namespace Vfx
