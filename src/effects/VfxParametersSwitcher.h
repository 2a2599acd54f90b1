#pragma once
// Vfx::VfxParametersSwitcher: picks one of several parameter sets by index and has its changer apply
// it; optionally applies a start set on creation and each time it is enabled.
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace Vfx {

class VfxParametersChanger;
class VfxParametersData;

class VfxParametersSwitcher : public eng::Component {
    MR_TYPE(VfxParametersSwitcher, eng::Component)

    void Awake() override;
    void OnEnable() override;

    // Applies set `index`; an index outside the list does nothing (Index keeps its value).
    void Change(int index);
    // The set applied last.
    int Index() const { return m_Index; }

private:
    eng::Ref<VfxParametersChanger> m_Changer;
    std::vector<std::shared_ptr<VfxParametersData>> m_DataList;
    bool m_PlayOnCreate = false;
    int m_CreateDataIndex = 0;
    int m_Index = 0;
};

}  // namespace Vfx
