/*
 * Registers the layout element's size, priority and ignore fields with the type system.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(LayoutElement, m_IgnoreLayout, m_MinWidth, m_MinHeight, m_PreferredWidth, m_PreferredHeight,
               m_FlexibleWidth, m_FlexibleHeight, m_LayoutPriority)

}  // namespace eng
