#pragma once
// Vfx::VfxParametersData: a named set of effect parameters (settings asset), applied together by a
// VfxParametersChanger.
//   {"type": "VfxParametersData", "m_ParameterList": [{"m_Name": "MainColor", "m_Type": 0,
//    "m_Color": "#FF8040"}]}
#include "engine/resources/Asset.h"
#include "src/effects/Parameter.h"

#include <vector>

namespace Vfx {

class VfxParametersData : public eng::ScriptableObject {
    MR_TYPE(VfxParametersData, eng::ScriptableObject)

    std::vector<Parameter>& ParameterList() { return m_ParameterList; }
    const std::vector<Parameter>& ParameterList() const { return m_ParameterList; }

private:
    std::vector<Parameter> m_ParameterList;
};

}  // namespace Vfx
