#pragma once
// Reflection of the engine's and the game's types: each component, settings asset and serialisable
// record declares its type once, next to the class, with the fields that scenes, templates, settings
// files and JSON records carry. The same declaration drives loading, saving, instantiation and the
// content checker.
//
//   class Panel : public StageObjectBase {
//       MR_TYPE(Panel, StageObjectBase)          // first in the class body; what follows is public
//   private:
//       float m_Speed = 1.0f;
//       eng::Ref<HitArea> m_HitArea;
//   };
//   // Panel.cpp, inside the class's namespace:
//   MR_DEFINE_TYPE(Panel, m_Speed, m_HitArea)
//
//   struct SaveData {                            // a plain record (JSON mapping, nested fields)
//       MR_RECORD(SaveData)
//       int stage_id = 0;
//   };
//   MR_DEFINE_RECORD(SaveData, stage_id)
//
// Base-class fields are inherited. Type names are the class names without namespaces and are unique.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class Object;
class ReadContext;
class WriteContext;
class CopyContext;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// One serialised field. `self` points at the object as the class that declares the field.
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json& value, ReadContext& ctx)> read;
    std::function<void(const void* self, OrderedJson& out, WriteContext& ctx)> write;
    std::function<void(void* self, const void* source, CopyContext& ctx)> copy;
};

class TypeInfo {
public:
    const std::string& name() const { return m_Name; }
    const TypeInfo* base() const { return m_Base; }
    std::type_index cppType() const { return m_CppType; }
    // Fields declared by this class itself, in declaration order.
    const std::vector<FieldInfo>& ownFields() const { return m_Fields; }
    // Every field from the root base down, each with `self` adjusted for its declaring class.
    void ForEachField(void* self, const std::function<void(const FieldInfo&, void* declSelf)>& fn) const;
    void ForEachField(const void* self,
                      const std::function<void(const FieldInfo&, const void* declSelf)>& fn) const;
    const FieldInfo* FindField(std::string_view name) const;
    // Copies every field from one instance to another (both of exactly this type, as this class).
    void CopyFields(void* dst, const void* src, CopyContext& ctx) const;

    bool IsA(const TypeInfo& other) const;
    bool IsObject() const { return m_FromObject != nullptr; }
    bool CanCreate() const { return static_cast<bool>(m_Create); }
    // A new default-constructed instance (components and settings assets); null when abstract.
    Object* Create() const { return m_Create ? m_Create() : nullptr; }
    // `obj` (whose type is this or derived) as a pointer to this class.
    void* FromObject(Object* obj) const { return m_FromObject(obj); }
    const void* FromObject(const Object* obj) const { return m_FromObject(const_cast<Object*>(obj)); }
    // Mask of the engine steps a component type implements (see Component::Callback).
    uint32_t callbacks() const { return m_Callbacks; }

    // Registry by name (types defined with MR_DEFINE_TYPE register themselves at start-up).
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static void Register(const TypeInfo* type);

    // Built by the definition macros (engine/serialize/Reflect.h).
    template <class C>
    static TypeInfo Make(const char* name, const TypeInfo* base, std::vector<FieldInfo> fields);

private:
    std::string m_Name;
    const TypeInfo* m_Base = nullptr;
    std::type_index m_CppType = typeid(void);
    std::vector<FieldInfo> m_Fields;
    std::function<Object*()> m_Create;
    void* (*m_FromObject)(Object*) = nullptr;
    void* (*m_ToBase)(void*) = nullptr;
    uint32_t m_Callbacks = 0;
};

struct TypeRegistrar {
    explicit TypeRegistrar(const TypeInfo& (*get)()) { TypeInfo::Register(&get()); }
};

}  // namespace eng

// Declares the reflected type of a class derived from eng::Object; first in the class body.
#define MR_TYPE(Class, Base)                          \
public:                                               \
    using Super = Base;                               \
    static const ::eng::TypeInfo& StaticType();       \
    const ::eng::TypeInfo& GetType() const override { \
        return Class::StaticType();                   \
    }

// Declares a plain serialisable record (not an object); first in the struct body.
#define MR_RECORD(Class) \
public:                  \
    static const ::eng::TypeInfo& StaticType();
