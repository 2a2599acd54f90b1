/*
 * Finds the transform at which an effect type is played by scanning the configured points in
 * order.
 */
#include "src/effects/EffectPlayPointList.h"

#include "engine/serialize/Reflect.h"

namespace Effect {

MR_DEFINE_RECORD(EffectPlayPointList::PointData, m_EffectType, m_Point)
MR_DEFINE_RECORD(EffectPlayPointList, m_PointDataList)

bool EffectPlayPointList::TryGetPoint(EffectType effectType, eng::Transform*& point) const {
    point = nullptr;
    for (const PointData& d : m_PointDataList) {
        if (d.m_EffectType == effectType) {
            // The first entry of the type ends the search even if its point is null; a later entry
            // of that type is not tried.
            point = d.m_Point.get();
            break;
        }
    }
    return true;
}

}  // namespace Effect
