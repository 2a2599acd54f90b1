/*
 * Stores the owning point, which BezierCurvePoint::SyncHandles passes in; the gizmo switch is the
 * field listed for reflection.
 */
#include "src/stage/BezierCurvePointHandle.h"

#include "engine/serialize/Reflect.h"
#include "src/stage/BezierCurvePoint.h"

namespace BezierCurve {

MR_DEFINE_TYPE(BezierCurvePointHandle, m_EnableGizmo)

void BezierCurvePointHandle::SetPoint(BezierCurvePoint* point) {
    m_Point = point;
}

}  // namespace BezierCurve
