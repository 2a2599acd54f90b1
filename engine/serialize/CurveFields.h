/*
 * Supplies the FieldTraits that let the reflection code read, write and copy curves, gradients and
 * gradient modes. Reading reports mistakes to the ReadContext instead of throwing, and goes on
 * with the next key or field, so one pass can list several problems. Each Push of a name or index
 * is matched by a Pop, which keeps the pointer in every message on the value at fault. Key lists
 * are built in a local vector and handed over whole, so a value of the wrong JSON type leaves the
 * old keys in place.
 */
#pragma once
// Serialised forms of keyed curves and colour gradients, for fields of components, settings assets and
// records (tween curves, effect gradients). Reflect.h includes this header, so every type definition
// can carry eng::AnimationCurve and eng::Gradient fields.
//
// AnimationCurve: an array of keys, each an object or a short array:
//   "m_Curve": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
//               {"time": 0.5, "value": 1},                 // missing tangents are 0 (a flat key)
//               [1.0, 0.0], [1.5, 0.0, 0, 0]]               // [time, value] or [time, value, in, out]
// Keys may come in any order (they are sorted by time). A tangent may be "Infinity" or "-Infinity"
// (a stepped segment). null or [] is an empty curve (value 0 everywhere). Written as key objects.
//
// Gradient: an object with colour keys, alpha keys and the blend mode, each optional (a missing list
// keeps the default opaque white keys):
//   "m_Gradient": {"colorKeys": [{"color": "#FF8000", "time": 0}, {"color": [0, 0, 1, 1], "time": 1}],
//                  "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}],
//                  "mode": "Blend"}                          // or "Fixed" (0 and 1 are accepted too)
#include "engine/core/AnimationCurve.h"
#include "engine/core/Gradient.h"
#include "engine/serialize/Reflect.h"

#include <cmath>
#include <string>
#include <vector>

namespace eng {

namespace curve_fields {

// Reports keys of `j` other than `known` when the file is read strictly.
inline void CheckKeys(const Json& j, std::initializer_list<const char*> known, const char* what,
                      ReadContext& ctx) {
    // `j` must be an object, since it.key() throws on array iterators; callers test that first. An
    // unknown key is an error but does not stop the reading of the known ones.
    if (!ctx.strictKeys) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            found = found || it.key() == k;
        if (!found) {
            ctx.Push(it.key());
            ctx.Error(std::string("unknown field of ") + what);
            ctx.Pop();
        }
    }
}

// A tangent: a finite number, or "Infinity" / "-Infinity".
inline void ReadTangent(const Json& j, float& v, ReadContext& ctx) {
    // JSON has no number for infinity, hence the two words. The match is exact, so "infinity" is
    // refused and `v` keeps its value.
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Infinity") {
            v = Mathf::Infinity;
            return;
        }
        if (s == "-Infinity") {
            v = -Mathf::Infinity;
            return;
        }
        return ctx.Error("expected a tangent (a number, \"Infinity\" or \"-Infinity\"), got \"" + s + "\"");
    }
    FieldTraits<float>::Read(j, v, ctx);
}

// The JSON library would dump an infinite float as null, so infinity is written as the word that
// ReadTangent accepts.
inline void WriteTangent(float v, OrderedJson& out) {
    if (std::isinf(v))
        out = v > 0 ? "Infinity" : "-Infinity";
    else
        out = v;
}

// Fills `k` from either form and leaves alone whatever the JSON does not give, so the caller
// passes a fresh Keyframe to get the default tangents. [0.5, 1] sets time 0.5 and value 1 only.
// Three numbers are refused, because tangents come as a pair.
inline void ReadKey(const Json& j, Keyframe& k, ReadContext& ctx) {
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4)
            return ctx.Error("expected a key [time, value] or [time, value, inTangent, outTangent], got " +
                             std::to_string(j.size()) + " numbers");
        const char* names[] = {"time", "value", "inTangent", "outTangent"};
        // `names` and `slots` run in parallel and fix the order of the short form. The names go
        // into the error path, so a bad third number is reported under "inTangent" and not under
        // an index.
        float* slots[] = {&k.time, &k.value, &k.inTangent, &k.outTangent};
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(names[i]);
            // Only positions 2 and 3 are tangents; time and value go through the plain float
            // reader, without the infinity words.
            if (i < 2)
                FieldTraits<float>::Read(j[i], *slots[i], ctx);
            else
                ReadTangent(j[i], *slots[i], ctx);
            ctx.Pop();
        }
        return;
    }
    if (!j.is_object())
        return ctx.Error(std::string("expected a curve key (an object or an array), got ") + JsonTypeName(j));
    CheckKeys(j, {"time", "value", "inTangent", "outTangent"}, "a curve key", ctx);
    // Reads one named field if it is there; an absent one is no error here, as the required pair
    // is tested separately.
    auto field = [&](const char* name, float& slot, bool tangent) {
        auto it = j.find(name);
        if (it == j.end()) return;
        ctx.Push(name);
        if (tangent)
            ReadTangent(*it, slot, ctx);
        else
            FieldTraits<float>::Read(*it, slot, ctx);
        ctx.Pop();
    };
    // Reported against the key as a whole, as there is no field to point at. Reading goes on, so
    // mistakes in the fields that are present show up too.
    if (!j.contains("time") || !j.contains("value")) ctx.Error("a curve key needs \"time\" and \"value\"");
    field("time", k.time, false);
    field("value", k.value, false);
    field("inTangent", k.inTangent, true);
    field("outTangent", k.outTangent, true);
}

}  // namespace curve_fields

template <>
struct FieldTraits<AnimationCurve> {
    // null empties the curve, while any other non-array is an error that leaves `v` as it was.
    static void Read(const Json& j, AnimationCurve& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.keys.clear();
            return;
        }
        if (!j.is_array())
            return ctx.Error(std::string("expected a curve (an array of keys), got ") + JsonTypeName(j));
        // Sized up front so that keys[i] belongs to j[i]. A key that fails keeps its defaults and
        // its place, and the error already recorded marks the curve as bad.
        std::vector<Keyframe> keys(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(std::to_string(i));
            curve_fields::ReadKey(j[i], keys[i], ctx);
            ctx.Pop();
        }
        // The curve is built only now, so the indices in error messages are positions in the file,
        // not in time order.
        v = AnimationCurve(std::move(keys));
    }
    // Always writes the object form with all four fields, so a curve read from short arrays comes
    // back longer but with the same keys.
    static void Write(const AnimationCurve& v, OrderedJson& out, WriteContext&) {
        out = OrderedJson::array();
        for (const Keyframe& k : v.keys) {
            OrderedJson key = OrderedJson::object();
            key["time"] = k.time;
            key["value"] = k.value;
            curve_fields::WriteTangent(k.inTangent, key["inTangent"]);
            curve_fields::WriteTangent(k.outTangent, key["outTangent"]);
            out.push_back(std::move(key));
        }
    }
    static void Copy(AnimationCurve& d, const AnimationCurve& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<GradientMode> {
    // Accepts the exact names or the integers 0 (Blend) and 1 (Fixed). 2, 1.0 and true all reach
    // the error at the end, and `v` is then unchanged.
    static void Read(const Json& j, GradientMode& v, ReadContext& ctx) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (s == "Blend") {
                v = GradientMode::Blend;
                return;
            }
            if (s == "Fixed") {
                v = GradientMode::Fixed;
                return;
            }
        } else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
            v = j.get<int64_t>() == 0 ? GradientMode::Blend : GradientMode::Fixed;
            return;
        }
        ctx.Error("expected a gradient mode (\"Blend\" or \"Fixed\"), got " + JsonPreview(j));
    }
    // Writes the name and not the number; every value other than Fixed comes out as "Blend".
    static void Write(const GradientMode& v, OrderedJson& out, WriteContext&) {
        out = v == GradientMode::Fixed ? "Fixed" : "Blend";
    }
    static void Copy(GradientMode& d, const GradientMode& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Gradient> {
    // Works on copies of the present key lists and replaces a list only if its field is there.
    // With just "alphaKeys" given, the colour keys of `v` stay. A given list replaces the old one
    // as a whole; keys are not merged.
    static void Read(const Json& j, Gradient& v, ReadContext& ctx) {
        if (!j.is_object())
            return ctx.Error(std::string("expected a gradient (an object), got ") + JsonTypeName(j));
        // Must follow the object test above, which CheckKeys relies on.
        curve_fields::CheckKeys(j, {"colorKeys", "alphaKeys", "mode"}, "a gradient", ctx);
        std::vector<GradientColorKey> colorKeys = v.colorKeys;
        std::vector<GradientAlphaKey> alphaKeys = v.alphaKeys;
        if (auto it = j.find("colorKeys"); it != j.end()) {
            ctx.Push("colorKeys");
            ReadList(*it, colorKeys, ctx, [&](const Json& e, GradientColorKey& k) {
                curve_fields::CheckKeys(e, {"color", "time"}, "a gradient colour key", ctx);
                Member(e, "color", k.color, ctx);
                Member(e, "time", k.time, ctx);
            });
            ctx.Pop();
        }
        if (auto it = j.find("alphaKeys"); it != j.end()) {
            ctx.Push("alphaKeys");
            ReadList(*it, alphaKeys, ctx, [&](const Json& e, GradientAlphaKey& k) {
                curve_fields::CheckKeys(e, {"alpha", "time"}, "a gradient alpha key", ctx);
                Member(e, "alpha", k.alpha, ctx);
                Member(e, "time", k.time, ctx);
            });
            ctx.Pop();
        }
        if (auto it = j.find("mode"); it != j.end()) {
            ctx.Push("mode");
            FieldTraits<GradientMode>::Read(*it, v.mode, ctx);
            ctx.Pop();
        }
        // Both lists go in through one SetKeys call, whether or not the file gave them, and even
        // if some keys had errors.
        v.SetKeys(std::move(colorKeys), std::move(alphaKeys));
    }
    // Colours are written by the Color traits as four numbers, so a gradient read from "#FF8000"
    // is written back as an array. The reader takes both.
    static void Write(const Gradient& v, OrderedJson& out, WriteContext& ctx) {
        out = OrderedJson::object();
        OrderedJson colors = OrderedJson::array();
        for (const GradientColorKey& k : v.colorKeys) {
            OrderedJson key = OrderedJson::object();
            FieldTraits<Color>::Write(k.color, key["color"], ctx);
            key["time"] = k.time;
            colors.push_back(std::move(key));
        }
        OrderedJson alphas = OrderedJson::array();
        // The nested braces make an object: the JSON library treats a list of pairs that each
        // start with a string as names and values.
        for (const GradientAlphaKey& k : v.alphaKeys)
            alphas.push_back(OrderedJson{{"alpha", k.alpha}, {"time", k.time}});
        out["colorKeys"] = std::move(colors);
        out["alphaKeys"] = std::move(alphas);
        FieldTraits<GradientMode>::Write(v.mode, out["mode"], ctx);
    }
    static void Copy(Gradient& d, const Gradient& s, CopyContext&) { d = s; }

private:
    // Reads into a fresh vector and assigns it at the end, so a non-array leaves `out` untouched
    // while [] empties it. An element that is not an object is reported and keeps a default key,
    // and the following ones are still read. `readKey` may therefore count on an object.
    template <class K, class F>
    static void ReadList(const Json& j, std::vector<K>& out, ReadContext& ctx, F&& readKey) {
        if (!j.is_array()) return ctx.Error(std::string("expected an array of keys, got ") + JsonTypeName(j));
        std::vector<K> keys(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(std::to_string(i));
            if (j[i].is_object())
                readKey(j[i], keys[i]);
            else
                ctx.Error(std::string("expected a gradient key (an object), got ") + JsonTypeName(j[i]));
            ctx.Pop();
        }
        out = std::move(keys);
    }
    // An absent member keeps the default of the key without an error, unlike "time" and "value" of
    // a curve key, which are required.
    template <class M>
    static void Member(const Json& j, const char* name, M& slot, ReadContext& ctx) {
        auto it = j.find(name);
        if (it == j.end()) return;
        ctx.Push(name);
        FieldTraits<M>::Read(*it, slot, ctx);
        ctx.Pop();
    }
};

}  // namespace eng
