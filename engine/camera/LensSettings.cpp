/*
 * Registers the lens fields for reflection and blends two lenses field by field, each
 * independently of the others.
 */
#include "engine/camera/LensSettings.h"

#include "engine/core/Math.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_RECORD(LensSettings, m_FieldOfView, m_NearClipPlane, m_FarClipPlane, m_Dutch)

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
    LensSettings l;
    // For example, 60 and 40 degrees at t = 0.25 give 55.
    l.m_FieldOfView = Mathf::Lerp(a.m_FieldOfView, b.m_FieldOfView, t);
    l.m_NearClipPlane = Mathf::Lerp(a.m_NearClipPlane, b.m_NearClipPlane, t);
    l.m_FarClipPlane = Mathf::Lerp(a.m_FarClipPlane, b.m_FarClipPlane, t);
    l.m_Dutch = Mathf::Lerp(a.m_Dutch, b.m_Dutch, t);
    return l;
}

}  // namespace eng
