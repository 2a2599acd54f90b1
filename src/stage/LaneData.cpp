/*
 * Registers the lane's width ratio as its one reflected field.
 */
#include "src/stage/LaneData.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_RECORD(LaneData, m_WidthRatio)
