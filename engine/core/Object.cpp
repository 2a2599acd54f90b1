/*
 * Creates objects with ids counted from 1 and a shared handle on which the object itself holds one
 * reference.
 */
#include "engine/core/Object.h"

#include "engine/core/TypeInfo.h"
#include "engine/serialize/Reflect.h"

namespace eng {
namespace {
int g_NextInstanceId = 0;
}

Object::Object() : m_InstanceId(++g_NextInstanceId), m_Handle(new ObjectHandle{this, 1}) {}

Object::~Object() {
    // Must precede Release, which may delete the handle.
    m_Handle->object = nullptr;
    m_Handle->Release();
}

const TypeInfo& Object::StaticType() {
    static const TypeInfo info = TypeInfo::Make<Object>("Object", nullptr, {});
    return info;
}
const TypeInfo& Object::GetType() const {
    return StaticType();
}

}  // namespace eng
