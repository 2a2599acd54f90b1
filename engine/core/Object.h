#pragma once
// eng::Object: the base of everything the engine owns and names (scene objects, components, assets),
// and eng::Ref<T>, the weak reference that reads as empty once its object is destroyed.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace eng {

class Object;
class TypeInfo;

// Shared between an object and every Ref to it; outlives the object while Refs remain. Main thread only.
struct ObjectHandle {
    Object* object = nullptr;
    uint32_t refs = 0;
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    // Unique for the life of the program; never reused.
    int GetInstanceID() const { return m_InstanceId; }

    // The reflected type of this object (its most derived registered type).
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();

    // Destroy() has been called (the object goes at the end of the frame) or the object is gone.
    bool IsDestroyRequested() const { return m_DestroyRequested; }

    ObjectHandle* handle() const { return m_Handle; }

    // Destroys a scene object (with its children) or a component at the end of the frame.
    static void Destroy(Object* obj);
    static void DestroyImmediate(Object* obj);
    // Keeps a root scene object alive across scene loads.
    static void DontDestroyOnLoad(Object* obj);

protected:
    friend class World;
    bool m_DestroyRequested = false;

private:
    std::string m_Name;
    int m_InstanceId;
    ObjectHandle* m_Handle;
};

// A weak reference to an Object or to an interface implemented by one. `if (ref)` tests "present and not
// destroyed". Copying is cheap (no allocation).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(o.get());
    }
    Ref(const Ref& o) : m_Handle(o.m_Handle), m_Ptr(o.m_Ptr) {
        if (m_Handle) m_Handle->Retain();
    }
    Ref(Ref&& o) noexcept : m_Handle(o.m_Handle), m_Ptr(o.m_Ptr) {
        o.m_Handle = nullptr;
        o.m_Ptr = nullptr;
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            if (o.m_Handle) o.m_Handle->Retain();
            if (m_Handle) m_Handle->Release();
            m_Handle = o.m_Handle;
            m_Ptr = o.m_Ptr;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            if (m_Handle) m_Handle->Release();
            m_Handle = o.m_Handle;
            m_Ptr = o.m_Ptr;
            o.m_Handle = nullptr;
            o.m_Ptr = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    ~Ref() {
        if (m_Handle) m_Handle->Release();
    }

    T* get() const { return (m_Handle && m_Handle->object) ? m_Ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    // Whether this Ref was ever pointed at an object (it may be destroyed since).
    bool WasAssigned() const { return m_Handle != nullptr; }

    void Reset(T* p = nullptr) {
        ObjectHandle* h = nullptr;
        if (p) {
            const Object* o = AsObject(p);
            h = o ? o->handle() : nullptr;
        }
        if (h) h->Retain();
        if (m_Handle) m_Handle->Release();
        m_Handle = h;
        m_Ptr = h ? p : nullptr;
    }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(AsObjectOrNull(get())) ==
               static_cast<const void*>(AsObjectOrNull(o.get()));
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    template <class U>
    static const Object* AsObject(U* p) {
        if constexpr (std::is_base_of_v<Object, U>)
            return static_cast<const Object*>(p);
        else
            return dynamic_cast<const Object*>(p);  // an interface of an object
    }
    template <class U>
    static const Object* AsObjectOrNull(U* p) {
        return p ? AsObject(p) : nullptr;
    }

    ObjectHandle* m_Handle = nullptr;
    T* m_Ptr = nullptr;
};

// True when the pointer is set and its object has not been destroyed yet (a pending Destroy counts as
// alive, as in the usual engine).
inline bool IsAlive(const Object* o) {
    return o && o->handle() && o->handle()->object;
}

}  // namespace eng
