/*
 * Applies a parameter set through one bounds-checked Change, which Awake and OnEnable also use
 * when play-on-create is set.
 */
#include "src/effects/VfxParametersSwitcher.h"

#include "engine/serialize/Reflect.h"
#include "src/effects/VfxParametersChanger.h"
#include "src/effects/VfxParametersData.h"

namespace Vfx {

MR_DEFINE_TYPE(VfxParametersSwitcher, m_Changer, m_DataList, m_PlayOnCreate, m_CreateDataIndex)

void VfxParametersSwitcher::Awake() {
    if (m_PlayOnCreate) Change(m_CreateDataIndex);
}

void VfxParametersSwitcher::OnEnable() {
    if (m_PlayOnCreate) Change(m_CreateDataIndex);
}

void VfxParametersSwitcher::Change(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_DataList.size()) return;
    // Recorded before the changer is checked, so Index() moves even when no changer is set.
    m_Index = index;
    if (m_Changer) m_Changer->Change(m_DataList[static_cast<size_t>(index)]);
}

}  // namespace Vfx
