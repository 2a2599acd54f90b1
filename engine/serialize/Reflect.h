#pragma once
// Definitions behind the reflection macros: how each kind of field reads from JSON, writes to JSON and
// copies into a new instance. Included by the .cpp files that define types (MR_DEFINE_TYPE).
//
// JSON forms: numbers, booleans and strings as themselves; vectors as [x, y, z]; quaternions as Euler
// degrees [x, y, z] or [x, y, z, w]; colours as [r, g, b, a] or "#RRGGBB[AA]"; lists as arrays; records
// as objects; references to objects of the same file as {"ref": localId} (or null); assets as their
// store path ("Prefabs/Unit") or null.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace eng {

class Asset;

// Where a value is read from, for messages, and how references and assets resolve.
class ReadContext {
public:
    // Errors listed per read; past these one line says that more were found (a file of a million bad
    // values gives a readable message, not a million lines).
    static constexpr size_t MAX_ERRORS = 20;

    std::string file;         // the file being read, for messages
    std::string objectName;   // the scene object being read, if any
    bool strictKeys = false;  // unknown keys are errors (scenes, templates, settings) or ignored (records)
    std::function<Object*(int64_t id)> resolveRef;  // null: references are not allowed here
    std::vector<std::string> errors;

    // Records an error at the current JSON position (up to MAX_ERRORS).
    void Error(const std::string& message);
    std::string Pointer() const;  // the current position as a JSON pointer
    void Push(const std::string& key) { m_Path.push_back(key); }
    void Pop() { m_Path.pop_back(); }
    bool ok() const { return errors.empty(); }

private:
    std::vector<std::string> m_Path;
};

class WriteContext {
public:
    std::function<int64_t(const Object*)> refId;  // null: references are written as null
};

class CopyContext {
public:
    explicit CopyContext(const std::unordered_map<const Object*, Object*>& map) : m_Map(map) {}
    // The copy of an object of the copied tree, or the object itself when it lies outside the tree.
    Object* Remap(Object* o) const {
        auto it = m_Map.find(o);
        return it == m_Map.end() ? o : it->second;
    }

private:
    const std::unordered_map<const Object*, Object*>& m_Map;
};

const char* JsonTypeName(const Json& j);
// Parses JSON text; false on any fault (bad syntax, a number beyond the range of a double) with `error`
// saying "invalid JSON at byte N: " and the reason (with the line and column of a syntax error).
bool ParseJson(std::string_view text, Json& out, std::string& error);
// A short text of a value for messages: arrays and objects nested deeper than a few levels or longer than
// a few items are cut ("..."), so a huge or deeply nested value cannot flood (or overflow) a message.
std::string JsonPreview(const Json& j);

// Resolves an object of a file for a reference field wanting T (an object, a component on it, or an
// interface implemented by one of its components).
template <class T>
T* ResolveAs(Object* o) {
    if (!o) return nullptr;
    if (T* t = dynamic_cast<T*>(o)) return t;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        for (Component* c : go->components())
            if (T* t = dynamic_cast<T*>(c)) return t;
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if constexpr (std::is_same_v<T, GameObject>) return c->gameObject();
        for (Component* other : c->gameObject()->components())
            if (T* t = dynamic_cast<T*>(other)) return t;
    }
    return nullptr;
}

std::shared_ptr<Asset> LoadAssetForField(const std::string& path, const TypeInfo& type, ReadContext& ctx);
std::string AssetPathOf(const Asset* a);

template <class T, class Enable = void>
struct FieldTraits;

template <class T>
concept ReflectedRecord = requires {
    T::StaticType();
}
&&!std::is_base_of_v<Object, T>;

// ---- Scalars ----
template <>
struct FieldTraits<bool> {
    static void Read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Error(std::string("expected true or false, got ") + JsonTypeName(j));
        v = j.get<bool>();
    }
    static void Write(const bool& v, OrderedJson& out, WriteContext&) { out = v; }
    static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                    return ctx.Error("integer out of range: " + j.dump());
                v = static_cast<T>(u);
                return;
            }
            auto i = j.get<int64_t>();
            if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return ctx.Error("integer out of range: " + j.dump());
            v = static_cast<T>(i);
            return;
        }
        ctx.Error(std::string("expected an integer, got ") +
                  (j.is_number_float() ? "a fractional number " + j.dump() : JsonTypeName(j)));
    }
    static void Write(const T& v, OrderedJson& out, WriteContext&) { out = v; }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Error(std::string("expected a number, got ") + JsonTypeName(j));
        double d = j.get<double>();
        if (!std::isfinite(d)) return ctx.Error("number is not finite");
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return ctx.Error("number out of range: " + j.dump());
        v = static_cast<T>(d);
    }
    static void Write(const T& v, OrderedJson& out, WriteContext&) { out = v; }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        U u{};
        size_t before = ctx.errors.size();
        FieldTraits<U>::Read(j, u, ctx);
        if (ctx.errors.size() == before) v = static_cast<T>(u);
    }
    static void Write(const T& v, OrderedJson& out, WriteContext&) { out = static_cast<U>(v); }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Error(std::string("expected a string, got ") + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static void Write(const std::string& v, OrderedJson& out, WriteContext&) { out = v; }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

// ---- Maths ----
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count, ReadContext& ctx);

template <class V>
struct VectorFieldTraits {
    static constexpr size_t N = V::length();
    static void Read(const Json& j, V& v, ReadContext& ctx) {
        float f[4] = {};
        size_t n = 0;
        if (!ReadFloats(j, f, N, N, n, ctx)) return;
        for (size_t i = 0; i < N; ++i)
            v[static_cast<typename V::length_type>(i)] = static_cast<typename V::value_type>(f[i]);
    }
    static void Write(const V& v, OrderedJson& out, WriteContext&) {
        out = OrderedJson::array();
        for (size_t i = 0; i < N; ++i)
            out.push_back(v[static_cast<typename V::length_type>(i)]);
    }
    static void Copy(V& d, const V& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Vector2> : VectorFieldTraits<Vector2> {};
template <>
struct FieldTraits<Vector3> : VectorFieldTraits<Vector3> {};
template <>
struct FieldTraits<Vector4> : VectorFieldTraits<Vector4> {};

template <>
struct FieldTraits<Quaternion> {
    static void Read(const Json& j, Quaternion& v, ReadContext& ctx);
    static void Write(const Quaternion& v, OrderedJson& out, WriteContext&);
    static void Copy(Quaternion& d, const Quaternion& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Color> {
    static void Read(const Json& j, Color& v, ReadContext& ctx);
    static void Write(const Color& v, OrderedJson& out, WriteContext&);
    static void Copy(Color& d, const Color& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Color32> {
    static void Read(const Json& j, Color32& v, ReadContext& ctx);
    static void Write(const Color32& v, OrderedJson& out, WriteContext&);
    static void Copy(Color32& d, const Color32& s, CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Rect> {
    static void Read(const Json& j, Rect& v, ReadContext& ctx);
    static void Write(const Rect& v, OrderedJson& out, WriteContext&);
    static void Copy(Rect& d, const Rect& s, CopyContext&) { d = s; }
};

// ---- Containers ----
template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Error(std::string("expected an array, got ") + JsonTypeName(j));
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(std::to_string(i));
            FieldTraits<T>::Read(j[i], out[i], ctx);
            ctx.Pop();
        }
        v = std::move(out);
    }
    static void Write(const std::vector<T>& v, OrderedJson& out, WriteContext& ctx) {
        out = OrderedJson::array();
        for (const T& e : v) {
            OrderedJson item;
            FieldTraits<T>::Write(e, item, ctx);
            out.push_back(std::move(item));
        }
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& v, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Error(std::string("expected an array, got ") + JsonTypeName(j));
        if (j.size() > N)
            return ctx.Error("expected at most " + std::to_string(N) + " items, got " +
                             std::to_string(j.size()));
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(std::to_string(i));
            FieldTraits<T>::Read(j[i], v[i], ctx);
            ctx.Pop();
        }
    }
    static void Write(const std::array<T, N>& v, OrderedJson& out, WriteContext& ctx) {
        out = OrderedJson::array();
        for (const T& e : v) {
            OrderedJson item;
            FieldTraits<T>::Write(e, item, ctx);
            out.push_back(std::move(item));
        }
    }
    static void Copy(std::array<T, N>& d, const std::array<T, N>& s, CopyContext& ctx) {
        for (size_t i = 0; i < N; ++i)
            FieldTraits<T>::Copy(d[i], s[i], ctx);
    }
};

// ---- Records (types declared with MR_RECORD) ----
void ReadRecordFields(const TypeInfo& type, void* self, const Json& j, ReadContext& ctx);
void WriteRecordFields(const TypeInfo& type, const void* self, OrderedJson& out, WriteContext& ctx);

template <ReflectedRecord T>
struct FieldTraits<T> {
    static void Read(const Json& j, T& v, ReadContext& ctx) { ReadRecordFields(T::StaticType(), &v, j, ctx); }
    static void Write(const T& v, OrderedJson& out, WriteContext& ctx) {
        WriteRecordFields(T::StaticType(), &v, out, ctx);
    }
    static void Copy(T& d, const T& s, CopyContext& ctx) { T::StaticType().CopyFields(&d, &s, ctx); }
};

// ---- References to objects of the same file ----
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer())
            return ctx.Error(std::string("expected a reference {\"ref\": id} or null, got ") + JsonPreview(j));
        if (!ctx.resolveRef) return ctx.Error("references to objects are not allowed here");
        int64_t id = j["ref"].get<int64_t>();
        Object* o = ctx.resolveRef(id);
        if (!o) return ctx.Error("dangling reference: no object or component with id " + std::to_string(id));
        T* t = ResolveAs<T>(o);
        if (!t)
            return ctx.Error("object " + std::to_string(id) + " ('" + o->name() + "') has no " +
                             TypeNameOf());
        v = t;
    }
    static void Write(const Ref<T>& v, OrderedJson& out, WriteContext& ctx) {
        const Object* o = nullptr;
        if (T* t = v.get()) {
            if constexpr (std::is_base_of_v<Object, T>)
                o = t;
            else
                o = dynamic_cast<const Object*>(t);
        }
        if (!o || !ctx.refId) {
            out = nullptr;
            return;
        }
        out = OrderedJson{{"ref", ctx.refId(o)}};
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
        T* t = s.get();
        if (!t) {
            d = nullptr;
            return;
        }
        Object* o;
        if constexpr (std::is_base_of_v<Object, T>)
            o = t;
        else
            o = dynamic_cast<Object*>(t);
        Object* mapped = ctx.Remap(o);
        d = mapped == o ? t : ResolveAs<T>(mapped);
    }
    static std::string TypeNameOf() {
        if constexpr (requires { T::StaticType(); })
            return T::StaticType().name();
        else
            return "component of the wanted kind";
    }
};

// ---- Assets by store path ----
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) return ctx.Error(std::string("expected an asset path, got ") + JsonTypeName(j));
        std::shared_ptr<Asset> a = LoadAssetForField(j.get<std::string>(), T::StaticType(), ctx);
        if (!a) return;
        v = std::dynamic_pointer_cast<T>(a);
        if (!v) ctx.Error("asset '" + j.get<std::string>() + "' is not a " + T::StaticType().name());
    }
    static void Write(const std::shared_ptr<T>& v, OrderedJson& out, WriteContext&) {
        if (v)
            out = AssetPathOf(v.get());
        else
            out = nullptr;
    }
    static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, CopyContext&) { d = s; }
};

// ---- Building type descriptions ----
template <class C, class M>
FieldInfo MakeField(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](void* self, const Json& j, ReadContext& ctx) {
        FieldTraits<M>::Read(j, static_cast<C*>(self)->*member, ctx);
    };
    f.write = [member](const void* self, OrderedJson& out, WriteContext& ctx) {
        FieldTraits<M>::Write(static_cast<const C*>(self)->*member, out, ctx);
    };
    f.copy = [member](void* self, const void* src, CopyContext& ctx) {
        FieldTraits<M>::Copy(static_cast<C*>(self)->*member, static_cast<const C*>(src)->*member, ctx);
    };
    return f;
}

template <class C>
TypeInfo TypeInfo::Make(const char* name, const TypeInfo* base, std::vector<FieldInfo> fields) {
    TypeInfo t;
    t.m_Name = name;
    t.m_Base = base;
    t.m_CppType = typeid(C);
    t.m_Fields = std::move(fields);
    if constexpr (std::is_base_of_v<Object, C>) {
        t.m_FromObject = [](Object* o) -> void* { return static_cast<C*>(o); };
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            t.m_Create = []() -> Object* { return new C(); };
        if constexpr (std::is_base_of_v<Component, C>) t.m_Callbacks = ComponentCallbackMask<C>();
    }
    if constexpr (requires { typename C::Super; }) {
        if constexpr (!std::is_void_v<typename C::Super>)
            t.m_ToBase = [](void* p) -> void* { return static_cast<typename C::Super*>(static_cast<C*>(p)); };
    }
    return t;
}

}  // namespace eng

// ---- Preprocessor for-each (up to 64 fields) ----
#define MR_PP_CAT_(a, b) a##b
#define MR_PP_CAT(a, b) MR_PP_CAT_(a, b)
#define MR_PP_NARG(...) MR_PP_NARG_(__VA_ARGS__, MR_PP_RSEQ())
#define MR_PP_NARG_(...) MR_PP_ARG_N(__VA_ARGS__)
#define MR_PP_ARG_N(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                    _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36,  \
                    _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53,  \
                    _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, N, ...)                        \
    N
#define MR_PP_RSEQ()                                                                                        \
    64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, \
        38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, \
        13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1
#include "engine/serialize/ReflectForEach.h"
#define MR_PP_FOR_EACH(m, c, ...) MR_PP_CAT(MR_PP_FE_, MR_PP_NARG(__VA_ARGS__))(m, c, __VA_ARGS__)

#define MR_FIELD_ENTRY(Class, field) ::eng::MakeField<Class>(#field, &Class::field),

// Defines the reflected type of an object class declared with MR_TYPE, with its own serialised fields.
#define MR_DEFINE_TYPE(Class, ...)                                                                          \
    const ::eng::TypeInfo& Class::StaticType() {                                                            \
        static const ::eng::TypeInfo info = ::eng::TypeInfo::Make<Class>(                                   \
            #Class, &Class::Super::StaticType(),                                                            \
            std::vector<::eng::FieldInfo>{__VA_OPT__(MR_PP_FOR_EACH(MR_FIELD_ENTRY, Class, __VA_ARGS__))}); \
        return info;                                                                                        \
    }                                                                                                       \
    static const ::eng::TypeRegistrar MR_PP_CAT(s_TypeRegistrar_, __LINE__)(&Class::StaticType);

// Defines a record declared with MR_RECORD.
#define MR_DEFINE_RECORD(Class, ...)                                                                        \
    const ::eng::TypeInfo& Class::StaticType() {                                                            \
        static const ::eng::TypeInfo info = ::eng::TypeInfo::Make<Class>(                                   \
            #Class, nullptr,                                                                                \
            std::vector<::eng::FieldInfo>{__VA_OPT__(MR_PP_FOR_EACH(MR_FIELD_ENTRY, Class, __VA_ARGS__))}); \
        return info;                                                                                        \
    }

// For class templates (a generic base with fields): declares and defines the type inside the class body.
// The type is not registered by name.
#define MR_TEMPLATE_TYPE(Class, Base, ...)                                                                  \
public:                                                                                                     \
    using Super = Base;                                                                                     \
    static const ::eng::TypeInfo& StaticType() {                                                            \
        static const ::eng::TypeInfo info = ::eng::TypeInfo::Make<Class>(                                   \
            typeid(Class).name(), &Base::StaticType(),                                                      \
            std::vector<::eng::FieldInfo>{__VA_OPT__(MR_PP_FOR_EACH(MR_FIELD_ENTRY, Class, __VA_ARGS__))}); \
        return info;                                                                                        \
    }                                                                                                       \
    const ::eng::TypeInfo& GetType() const override {                                                       \
        return Class::StaticType();                                                                         \
    }

// Curves and gradients as fields (kept in their own header).
#include "engine/serialize/CurveFields.h"
