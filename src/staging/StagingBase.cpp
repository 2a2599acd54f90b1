/*
 * Defines the reflected type; the members are inline or pure virtual.
 */
#include "src/staging/StagingBase.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(StagingBase)
