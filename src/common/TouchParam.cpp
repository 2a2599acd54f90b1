/*
 * Lists the three touch thresholds for the engine's type reflection.
 */
#include "src/common/TouchParam.h"

#include "engine/serialize/Reflect.h"

namespace Common::TouchManagment {

MR_DEFINE_TYPE(TouchParam, m_FlickMaxTime, m_FlickMinRange, m_SwipeMinRange)

}  // namespace Common::TouchManagment
