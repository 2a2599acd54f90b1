/*
 * Registers the MeshFilter type with its m_Mesh field for reflection.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(MeshFilter, m_Mesh)

}  // namespace eng
