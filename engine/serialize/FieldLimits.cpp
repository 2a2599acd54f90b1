/*
 * Keeps a table of numeric bounds keyed by type name and field name, and tests JSON values against
 * it before they are stored. ReadRecordFields calls Check for each key it finds, and a false
 * result skips the field's own reader, so the member keeps the value it had. Register appends to
 * the table that Find scans, so a limit must be registered before the files it should govern are
 * read.
 */
#include "engine/serialize/FieldLimits.h"

#include "engine/serialize/Reflect.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

namespace eng {
namespace {

struct Entry {
    std::string type;
    std::string field;
    FieldLimits::Limit limit;
};

// A function-local static is built on first use, so Register also works from another file's static
// initialiser.
std::vector<Entry>& Entries() {
    // The engine's own sizes (types named as their definitions spell them); the game adds its own.
    static std::vector<Entry> entries = {
        {"PS::MainModule", "maxParticles", {0, 100000}},
        {"PS::Burst", "count", {0, 100000}},
        {"PS::Burst", "cycleCount", {0, 100000}},
        {"PS::EmissionModule", "bursts", {0, 1000}},
    };
    return entries;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string Number(double v) {
    // Whole numbers below 1e15 fit a long long exactly and print in full: 1000000 gives "1000000",
    // where {:g} would give "1e+06".
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) return fmt::format("{}", static_cast<long long>(v));
    return fmt::format("{:g}", v);
}

}  // namespace

void FieldLimits::Register(std::string typeName, std::string field, double min, double max) {
    Entries().push_back({std::move(typeName), std::move(field), {min, max}});
}

bool FieldLimits::Find(const TypeInfo& type, std::string_view field, Limit& out) {
    // The most derived type is tried first, so its own entry beats one of a base; for the same
    // type and field, the entry registered first wins.
    for (const TypeInfo* t = &type; t; t = t->base())
        for (const Entry& e : Entries())
            if (e.field == field && e.type == t->name()) {
                out = e.limit;
                return true;
            }
    // Reached only without a registered entry, so Register can give one speed field a different
    // range. The match is case-sensitive: "moveSpeed" is bounded, "speed" is not.
    if (EndsWith(field, "Speed")) {
        out = {-MAX_SPEED, MAX_SPEED};
        return true;
    }
    return false;
}

bool FieldLimits::Check(const TypeInfo& type, std::string_view field, const Json& value, ReadContext& ctx) {
    // Values of other kinds pass, so that the field's reader reports the wrong type.
    if (!value.is_number() && !value.is_array()) return true;
    Limit limit;
    if (!Find(type, field, limit)) return true;
    if (value.is_array() && EndsWith(field, "Speed")) return true;  // a range of speeds, read by its own type
    if (value.is_array()) {
        // A list is compared with max only: 1001 bursts are refused against 1000.
        if (static_cast<double>(value.size()) <= limit.max) return true;
        ctx.Error(fmt::format("{} items are more than the limit of {}", value.size(), Number(limit.max)));
        return false;
    }
    const double v = value.get<double>();
    if (v >= limit.min && v <= limit.max) return true;
    if (v > limit.max)
        ctx.Error(fmt::format("{} is above the limit of {}", value.dump(), Number(limit.max)));
    else
        ctx.Error(fmt::format("{} is below the limit of {}", value.dump(), Number(limit.min)));
    return false;
}

}  // namespace eng
