/*
 * Forwards enabling and coroutine calls to the World, passing this component along so the World
 * knows whose state or routine is meant.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(Component)

Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    World::Get().SetEnabled(this, enabled);
}

bool Component::isActiveAndEnabled() const {
    // m_GameObject must be set before an enabled component is asked; a disabled one answers
    // without reading it.
    return m_Enabled && m_GameObject->activeInHierarchy();
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    return World::Get().StartCoroutine(this, std::move(routine));
}
void Component::StopCoroutine(CoroutineHandle handle) {
    World::Get().StopCoroutine(this, handle);
}
void Component::StopAllCoroutines() {
    World::Get().StopAllCoroutines(this);
}

}  // namespace eng
