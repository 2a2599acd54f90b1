#pragma once
// The serialised form of eng::UIEvent fields: an array of persistent calls (or null for none),
//   "m_OnClick": [{"m_Target": {"ref": 12}, "m_MethodName": "OnClick"}]
// A method name that no component of the target registered (MR_UI_METHOD) is an error naming the field.
// Include this header in the .cpp that defines a type with UIEvent fields.
#include "engine/serialize/Reflect.h"
#include "engine/ui/UIEvent.h"

namespace eng {

template <class... Args>
struct FieldTraits<UIEvent<Args...>> {
    using Calls = std::vector<PersistentCall>;
    static void Read(const Json& j, UIEvent<Args...>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.m_PersistentCalls.clear();
            return;
        }
        Calls calls;
        size_t before = ctx.errors.size();
        FieldTraits<Calls>::Read(j, calls, ctx);
        if (ctx.errors.size() != before) return;
        for (size_t i = 0; i < calls.size(); ++i) {
            const PersistentCall& c = calls[i];
            ctx.Push(std::to_string(i));
            if (!c.m_Target)
                ctx.Error("a persistent call needs a target");
            else if (!UIMethodRegistry::HasName(c.m_Target.get(), c.m_MethodName))
                ctx.Error("no method '" + c.m_MethodName + "' callable from control events on '" +
                          c.m_Target->name() + "'");
            ctx.Pop();
        }
        v.m_PersistentCalls = std::move(calls);
    }
    static void Write(const UIEvent<Args...>& v, OrderedJson& out, WriteContext& ctx) {
        FieldTraits<Calls>::Write(v.m_PersistentCalls, out, ctx);
    }
    static void Copy(UIEvent<Args...>& d, const UIEvent<Args...>& s, CopyContext& ctx) {
        FieldTraits<Calls>::Copy(d.m_PersistentCalls, s.m_PersistentCalls, ctx);
    }
};

}  // namespace eng
