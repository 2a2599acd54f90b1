#pragma once
// eng::UIEvent: the notification of a canvas control (a button's click, a slider's value change). It
// carries two lists of receivers:
//   - persistent calls, set in scene and template files: a target object and the name of a method of
//     one of its components, registered for that purpose with MR_UI_METHOD;
//   - listeners added in code (AddListener), as with eng::Event.
// Invoke calls the persistent calls first, then the listeners.
//
//   // UITitle.cpp
//   MR_UI_METHOD(UITitle, OnClick)
//   // MainStage.json, the button's component:
//   "m_OnClick": [{"m_Target": {"ref": 12}, "m_MethodName": "OnClick"}]
//
// A method takes no argument or the event's single argument (bool, int, float, std::string, Vector2).
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class GameObject;

// One receiver of a UIEvent set in a file.
struct PersistentCall {
    MR_RECORD(PersistentCall)
    Ref<Object> m_Target;       // a scene object (its components are searched) or a component
    std::string m_MethodName;  // a method registered with MR_UI_METHOD
};

// Methods of component types that files may wire to control events.
class UIMethodRegistry {
public:
    struct Method {
        const TypeInfo& (*type)();
        std::string name;
        const std::type_info* argType;  // null: no argument
        std::function<void(Object* self, const void* arg)> call;
    };

    static void Register(Method method);
    // The method of that name on the component or on one of the scene object's components, with the
    // component it applies to; null when none matches (argType: the event's argument, or null).
    static const Method* Find(Object* target, const std::string& name, const std::type_info* eventArg,
                              Object*& receiver);
    // Whether some registered method has this name for this target, whatever its argument.
    static bool HasName(Object* target, const std::string& name);

private:
    static std::vector<Method>& Methods();
};

struct UIMethodRegistrar {
    template <class C>
    UIMethodRegistrar(const char* name, void (C::*method)()) {
        UIMethodRegistry::Register({&C::StaticType, name, nullptr,
                                    [method](Object* self, const void*) { (static_cast<C*>(self)->*method)(); }});
    }
    template <class C, class A>
    UIMethodRegistrar(const char* name, void (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        UIMethodRegistry::Register({&C::StaticType, name, &typeid(Arg), [method](Object* self, const void* arg) {
                                        (static_cast<C*>(self)->*method)(*static_cast<const Arg*>(arg));
                                    }});
    }
};

// Calls one persistent call with an optional argument; false (with an error logged) when it resolves
// to nothing.
bool InvokePersistentCall(const PersistentCall& call, const std::type_info* argType, const void* arg);

template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "control events carry at most one argument");

public:
    using Token = typename Event<void(Args...)>::Token;

    UIEvent() = default;
    UIEvent(const UIEvent&) = delete;
    UIEvent& operator=(const UIEvent&) = delete;

    // Adds a code listener (a lambda or free function); returns its token.
    template <class F>
    Token AddListener(F&& fn) {
        return m_Listeners.Add(std::forward<F>(fn));
    }
    // Adds a member function of an object; the same pair removes it.
    template <class C, class M>
    Token AddListener(C* obj, M C::*method) {
        return m_Listeners.Add(obj, method);
    }
    template <class C, class M>
    bool RemoveListener(C* obj, M C::*method) {
        return m_Listeners.Remove(obj, method);
    }
    bool RemoveListener(Token token) { return m_Listeners.Remove(token); }
    // Removes the code listeners (the persistent calls stay).
    void RemoveAllListeners() { m_Listeners.Clear(); }
    size_t listenerCount() const { return m_Listeners.Count(); }

    void Invoke(Args... args) {
        for (size_t i = 0; i < m_PersistentCalls.size(); ++i) InvokeOne(m_PersistentCalls[i], args...);
        m_Listeners.Invoke(args...);
    }

    // The receivers set in files.
    std::vector<PersistentCall> m_PersistentCalls;

private:
    static void InvokeOne(const PersistentCall& call) { InvokePersistentCall(call, nullptr, nullptr); }
    template <class A>
    static void InvokeOne(const PersistentCall& call, const A& a) {
        InvokePersistentCall(call, &typeid(std::remove_cvref_t<A>), &a);
    }

    Event<void(Args...)> m_Listeners;
};

}  // namespace eng

// Makes `void Class::Method()` (or taking one argument) callable from control events in files. Put it
// in the class's .cpp, in the class's namespace.
#define MR_UI_METHOD(Class, Method)                                                             \
    static const ::eng::UIMethodRegistrar MR_UI_METHOD_CAT(s_UIMethod_##Class##_##Method, __LINE__)( \
        #Method, &Class::Method);
#define MR_UI_METHOD_CAT2(a, b) a##b
#define MR_UI_METHOD_CAT(a, b) MR_UI_METHOD_CAT2(a, b)
