#pragma once
// LinqExtensions: sequence helpers: a random element, and a filter applied only when asked.
#include "engine/core/Random.h"

#include <vector>

class LinqExtensions {
public:
    // A uniformly random element, chosen with the engine's random source; T{} (null for pointers)
    // when there are none.
    template <class T>
    static T RandomAt(const std::vector<T>& source) {
        if (source.empty()) return T{};
        return source[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(source.size())))];
    }
    // The elements that satisfy `predicate` when `condition` holds, else all of them.
    template <class T, class Pred>
    static std::vector<T> WhereIf(const std::vector<T>& source, bool condition, Pred&& predicate) {
        if (!condition) return source;
        std::vector<T> out;
        for (const T& v : source)
            if (predicate(v)) out.push_back(v);
        return out;
    }
};
