/*
 * Lists Parameter's saved fields and resolves its name to a property id once, on demand.
 */
#include "src/effects/Parameter.h"

#include "engine/render/Shader.h"
#include "engine/serialize/Reflect.h"

namespace Vfx {

MR_DEFINE_RECORD(Parameter, m_Name, m_Type, m_Color, m_Gradation)

int Parameter::NameId() {
    if (!m_NameId) m_NameId = eng::Shader::PropertyToID(m_Name);
    return *m_NameId;
}

}  // namespace Vfx
