/*
 * Resolves a persistent call, a target plus a method name, to a registered function and runs it.
 * Registrars fill one table; Find walks the target's components in order and, for each, the table
 * in registration order, and the first match wins. InvokePersistentCall then hands the receiver
 * that Find chose to the stored function.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_RECORD(PersistentCall, m_Target, m_MethodName)

std::vector<UIMethodRegistry::Method>& UIMethodRegistry::Methods() {
    // Built on first use, because registrars are static objects in other source files and may run
    // before this file's own statics exist.
    static std::vector<Method> methods;
    return methods;
}

void UIMethodRegistry::Register(Method method) {
    Methods().push_back(std::move(method));
}

namespace {
// Candidate receivers of a target: the component itself, or every component of a scene object.
template <class F>
bool ForEachReceiver(Object* target, F&& fn) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        for (Component* c : go->components())
            if (fn(static_cast<Object*>(c))) return true;
        return false;
    }
    return fn(target);
}
}  // namespace

const UIMethodRegistry::Method* UIMethodRegistry::Find(Object* target, const std::string& name,
                                                       const std::type_info* eventArg, Object*& receiver) {
    const Method* found = nullptr;
    receiver = nullptr;
    if (!target) return nullptr;
    ForEachReceiver(target, [&](Object* o) {
        const TypeInfo& type = o->GetType();
        for (const Method& m : Methods()) {
            if (m.name != name || !type.IsA(m.type())) continue;
            // A method without an argument fits any event; one with an argument needs the exact
            // type, so an int method does not match a float event.
            if (m.argType && (!eventArg || *m.argType != *eventArg)) continue;
            found = &m;
            receiver = o;
            return true;
        }
        return false;
    });
    return found;
}

bool UIMethodRegistry::HasName(Object* target, const std::string& name) {
    if (!target) return false;
    return ForEachReceiver(target, [&](Object* o) {
        const TypeInfo& type = o->GetType();
        for (const Method& m : Methods())
            if (m.name == name && type.IsA(m.type())) return true;
        return false;
    });
}

bool InvokePersistentCall(const PersistentCall& call, const std::type_info* argType, const void* arg) {
    Object* target = call.m_Target.get();
    if (!target) return false;  // the target was destroyed: nothing to call, as the usual engine
    Object* receiver = nullptr;
    const UIMethodRegistry::Method* m = UIMethodRegistry::Find(target, call.m_MethodName, argType, receiver);
    if (!m) {
        Log::Error("UIEvent: no method '{}' to call on '{}'", call.m_MethodName, target->name());
        return false;
    }
    // The stored function casts its object to the registered class without a check, so it must get
    // the receiver, not the target.
    m->call(receiver, m->argType ? arg : nullptr);
    return true;
}

}  // namespace eng
