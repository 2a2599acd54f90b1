#pragma once
// JSON text to records and back, by field name: missing keys keep their defaults, unknown keys are
// ignored, keys may come in any order; output is compact with keys in declaration order. Malformed
// text or a value of the wrong JSON type is an error (JsonError), never a silent zero.
#include "engine/core/TypeInfo.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonUtility {
public:
    template <class T>
    static T FromJson(std::string_view text) {
        T out{};
        FromJsonOverwrite(text, out);
        return out;
    }
    template <class T>
    static void FromJsonOverwrite(std::string_view text, T& obj) {
        FromJsonOverwrite(text, T::StaticType(), &obj);
    }
    template <class T>
    static std::string ToJson(const T& obj) {
        return ToJson(T::StaticType(), &obj);
    }

    // `self` points at the record (or object, as its most derived class) of exactly that type.
    static void FromJsonOverwrite(std::string_view text, const TypeInfo& type, void* self);
    static std::string ToJson(const TypeInfo& type, const void* self);
};

}  // namespace eng
