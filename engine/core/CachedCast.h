#pragma once
// eng::CachedCast<T>(p): the result of dynamic_cast<T*>(p), for loops that run every frame (component
// searches, canvas layout, contact messages).
//
// Whether *p is a T, and where its T part lies, depend only on the dynamic type of *p. The first cast
// for a type asks dynamic_cast and remembers the answer under the address of the type's type_info;
// later casts for that type are a few loads (the run-time library's cast walks the class hierarchy and
// compares type names as strings). Types met in one program are few, so the list per cast stays short.
// Main thread only, as the rest of the engine.
#include <cstddef>
#include <typeinfo>
#include <type_traits>
#include <vector>

namespace eng {

namespace detail {
struct CastEntry {
    const std::type_info* type;
    std::ptrdiff_t offset;  // from the source to its T part; kNotA when the type is no T
};
inline constexpr std::ptrdiff_t kNotA = static_cast<std::ptrdiff_t>(~(~std::size_t(0) >> 1));
}  // namespace detail

// T* for B*, const T* for const B*.
template <class T, class B>
std::conditional_t<std::is_const_v<B>, const T, T>* CachedCast(B* p) {
    static_assert(std::is_polymorphic_v<B>, "CachedCast needs a polymorphic source type");
    using Byte = std::conditional_t<std::is_const_v<B>, const char, char>;
    using Target = std::conditional_t<std::is_const_v<B>, const T, T>;
    if (!p) return nullptr;
    static std::vector<detail::CastEntry> cache;  // one list per pair of types
    const std::type_info* type = &typeid(*p);
    for (const detail::CastEntry& e : cache) {
        if (e.type != type) continue;
        if (e.offset == detail::kNotA) return nullptr;
        return reinterpret_cast<Target*>(reinterpret_cast<Byte*>(p) + e.offset);
    }
    Target* r = dynamic_cast<Target*>(p);
    cache.push_back({type, r ? reinterpret_cast<Byte*>(r) - reinterpret_cast<Byte*>(p) : detail::kNotA});
    return r;
}

}  // namespace eng
