#pragma once
// eng::FieldLimits: the largest sizes content files may ask for. A number read from a file that sets a
// size (how many particles, how fine a mesh, how many rows, which stage) or a speed is checked against
// its limit before it is used, and a value beyond it is refused with the file, the field and the limit,
// so a slip of the keyboard cannot make the game allocate gigabytes or run for minutes.
//
// A limit belongs to a field of a type (and of every type derived from it). For a number field it
// bounds the value; for a list field, the number of items. Besides the registered limits, every number
// field whose name ends in "Speed" is bounded by MAX_SPEED. The engine's own limits are listed in
// FieldLimits.cpp; the game registers those of its types with Register. README "Reliability" lists them.
#include "engine/core/TypeInfo.h"

#include <string>
#include <string_view>

namespace eng {

class ReadContext;

class FieldLimits {
public:
    FieldLimits() = delete;

    // Every "...Speed" number field, in units (or degrees) per second, either way.
    static constexpr double MAX_SPEED = 10000.0;

    // The allowed range of a field.
    struct Limit {
        double min = 0;
        double max = 0;
    };

    // Gives `field` of the type named `typeName` (and its derived types) the range [min, max].
    static void Register(std::string typeName, std::string field, double min, double max);
    // The limit of `field` of `type`, searching its bases; false when the field has none.
    static bool Find(const TypeInfo& type, std::string_view field, Limit& out);
    // Checks `value` read for `field` of `type`; false, with an error at the current position of `ctx`
    // naming the value and the limit, when it is beyond. Values of other kinds are left to the reader.
    static bool Check(const TypeInfo& type, std::string_view field, const Json& value, ReadContext& ctx);
};

}  // namespace eng
