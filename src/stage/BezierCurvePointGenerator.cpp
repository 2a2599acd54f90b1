/*
 * Lists the template and placed points for the engine's reflection.
 */
#include "src/stage/BezierCurvePointGenerator.h"

#include "engine/serialize/Reflect.h"

namespace BezierCurve {

MR_DEFINE_TYPE(BezierCurvePointGenerator, m_PointPrefab, m_PointList)

}  // namespace BezierCurve
