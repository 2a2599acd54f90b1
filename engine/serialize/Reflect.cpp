/*
 * Moves values between JSON and reflected fields, and gathers readable errors on the way.
 * ReadRecordFields and WriteRecordFields walk the fields of a type and call each one's read or
 * write function, which goes through FieldTraits and can come back here for nested records.
 * Readers report a bad value through ReadContext::Error and return instead of throwing, so one
 * pass can list several faults and the caller must look at the context afterwards. The path in
 * that context is shared by all levels, so each Push needs its Pop.
 */
#include "engine/serialize/Reflect.h"

#include "engine/serialize/FieldLimits.h"

#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

#include <cstdio>

namespace eng {

// Joins the pushed keys into a JSON pointer. "~" and "/" inside a key are escaped so that they
// can't be taken for separators: the key "a/b" under "x" gives "/x/a~1b".
std::string ReadContext::Pointer() const {
    std::string p;
    for (const std::string& k : m_Path) {
        p += '/';
        for (char ch : k) {
            if (ch == '~')
                p += "~0";
            else if (ch == '/')
                p += "~1";
            else
                p += ch;
        }
    }
    return p.empty() ? "/" : p;
}

void ReadContext::Error(const std::string& message) {
    // Entries 1 to 20 are real errors and entry 21 is the closing notice, so the list stops
    // growing at 21.
    if (errors.size() > MAX_ERRORS) return;
    std::string where = file.empty() ? std::string("<text>") : file;
    if (errors.size() == MAX_ERRORS) {
        errors.push_back(where + ": more problems were found and are not listed");
        return;
    }
    if (!objectName.empty()) where += ": object '" + objectName + "'";
    errors.push_back(where + ": " + Pointer() + ": " + message);
}

// The names carry their article because callers append them directly after "got ".
const char* JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}

namespace {
constexpr int kPreviewDepth = 3;
constexpr size_t kPreviewItems = 8;

// Appends one value and calls itself for children, with the root at depth 0. Depth is tested
// before descending, which bounds the recursion: [[[[1]]]] comes out as [[[[...]]]]. Scalars are
// written whole.
void AppendPreview(const Json& j, int depth, std::string& out) {
    if (!j.is_structured()) {
        out += j.dump();
        return;
    }
    const bool array = j.is_array();
    out += array ? '[' : '{';
    if (depth >= kPreviewDepth && !j.empty()) {
        out += "...";
    } else {
        size_t n = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++n) {
            if (n) out += ", ";
            // Tested before the item is written, so a list of nine shows eight items and then
            // "...".
            if (n == kPreviewItems) {
                out += "...";
                break;
            }
            // Dumping the key as a JSON string adds quotes and escapes. Arrays are left out
            // because their iterators have no key.
            if (!array) out += Json(it.key()).dump() + ": ";
            AppendPreview(*it, depth + 1, out);
        }
    }
    out += array ? ']' : '}';
}
}  // namespace

// Finds where the parser stops on text it refused for another reason than its syntax.
class ErrorPosition : public nlohmann::json_sax<Json> {
public:
    size_t position = 0;
    // Returning true tells the parser to go on; the values are dropped, as only the stopping
    // position matters.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Also called for a number that overflows a double, with the byte offset that the thrown
    // exception lacks.
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception&) override {
        position = at;
        return false;
    }
};

// The parse_error handler must precede that of its base class Exception, or syntax errors would
// lose their own byte offset. Any other fault causes a second parse just to find the position. On
// failure the assignment doesn't happen, so `out` keeps its old value.
bool ParseJson(std::string_view text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        error = "invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
    } catch (const Json::exception& e) {  // a number too large for a double
        ErrorPosition where;
        Json::sax_parse(text, &where);
        error = "invalid JSON at byte " + std::to_string(where.position) + ": " + e.what();
    }
    return false;
}

std::string JsonPreview(const Json& j) {
    std::string out;
    AppendPreview(j, 0, out);
    return out;
}

// `out` needs room for maxCount floats. Items are stored as they are checked, so a failure can
// leave it partly filled and `count` unset; callers therefore read into a local buffer and assign
// the field only on success.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count,
                ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Error(minCount == maxCount
                      ? "expected an array of " + std::to_string(minCount) + " numbers, got " + JsonPreview(j)
                      : "expected an array of " + std::to_string(minCount) + " to " +
                            std::to_string(maxCount) + " numbers, got " + JsonPreview(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected numbers in the array, got " + JsonPreview(j));
            return false;
        }
        double d = j[i].get<double>();
        if (!std::isfinite(d)) {
            ctx.Error("number is not finite");
            return false;
        }
        // Compared as a double before narrowing, because converting a value beyond the float range
        // is undefined: 1e39 is refused here.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            ctx.Error("number out of range: " + j[i].dump());
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    count = j.size();
    return true;
}

void FieldTraits<Quaternion>::Read(const Json& j, Quaternion& v, ReadContext& ctx) {
    float f[4] = {};
    size_t n = 0;
    if (!ReadFloats(j, f, 3, 4, n, ctx)) return;
    if (n == 3) {
        v = Quat::Euler(f[0], f[1], f[2]);
    } else {
        // The constructor takes w first, while the file has it last.
        Quaternion q(f[3], f[0], f[1], f[2]);
        float len = glm::length(q);
        // Dividing by a length near zero would give meaningless components, so the old rotation
        // stays. Other lengths are normalised: [0, 0, 0, 2] becomes [0, 0, 0, 1].
        if (len < 1e-6f) return ctx.Error("quaternion has zero length");
        v = q / len;
    }
}
// Writes the four-number form, so reading it back needs no conversion from Euler angles.
void FieldTraits<Quaternion>::Write(const Quaternion& v, OrderedJson& out, WriteContext&) {
    out = OrderedJson::array({v.x, v.y, v.z, v.w});
}

namespace {
// Accepts "#" with six or eight hex digits of either case; six leave alpha at 255. `out` may be
// partly written when this returns false.
bool ParseHex(const std::string& s, uint8_t out[4]) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    out[3] = 255;
    // `i` steps over digit pairs and `k` skips the "#": i = 2 reads s[3] and s[4] into out[1].
    // "#FF8000" gives 255, 128, 0, 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        unsigned v = 0;
        for (size_t k = 1; k <= 2; ++k) {
            char ch = s[i + k];
            v <<= 4;
            if (ch >= '0' && ch <= '9')
                v |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                v |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                v |= static_cast<unsigned>(ch - 'A' + 10);
            else
                return false;
        }
        out[i / 2] = static_cast<uint8_t>(v);
    }
    return true;
}
}  // namespace

void FieldTraits<Color>::Read(const Json& j, Color& v, ReadContext& ctx) {
    if (j.is_string()) {
        uint8_t b[4];
        if (!ParseHex(j.get<std::string>(), b))
            return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
        v = Color32(b[0], b[1], b[2], b[3]).ToColor();
        return;
    }
    // The fourth default makes [r, g, b] opaque. Components aren't clamped, so values above 1 are
    // kept.
    float f[4] = {0, 0, 0, 1};
    size_t n = 0;
    if (!ReadFloats(j, f, 3, 4, n, ctx)) return;
    v = Color(f[0], f[1], f[2], f[3]);
}
void FieldTraits<Color>::Write(const Color& v, OrderedJson& out, WriteContext&) {
    out = OrderedJson::array({v.r, v.g, v.b, v.a});
}

void FieldTraits<Color32>::Read(const Json& j, Color32& v, ReadContext& ctx) {
    if (j.is_string()) {
        uint8_t b[4];
        if (!ParseHex(j.get<std::string>(), b))
            return ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
        v = Color32(b[0], b[1], b[2], b[3]);
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        return ctx.Error("expected [r, g, b, a] bytes, got " + JsonPreview(j));
    uint8_t b[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < j.size(); ++i) {
        // Fractional forms such as 1.0 are refused too. An unsigned number too large for int64_t
        // turns negative in the conversion and so fails the first comparison.
        if (!j[i].is_number_integer() || j[i].get<int64_t>() < 0 || j[i].get<int64_t>() > 255)
            return ctx.Error("expected bytes 0..255 in the colour, got " + JsonPreview(j));
        b[i] = static_cast<uint8_t>(j[i].get<int64_t>());
    }
    v = Color32(b[0], b[1], b[2], b[3]);
}
void FieldTraits<Color32>::Write(const Color32& v, OrderedJson& out, WriteContext&) {
    out = OrderedJson::array({v.r, v.g, v.b, v.a});
}

void FieldTraits<Rect>::Read(const Json& j, Rect& v, ReadContext& ctx) {
    float f[4] = {};
    size_t n = 0;
    if (!ReadFloats(j, f, 4, 4, n, ctx)) return;
    v = Rect(f[0], f[1], f[2], f[3]);
}
void FieldTraits<Rect>::Write(const Rect& v, OrderedJson& out, WriteContext&) {
    out = OrderedJson::array({v.x, v.y, v.width, v.height});
}

// Overwrites only the fields whose keys are present; the others keep what `self` already held.
// `self` must point at an object of exactly `type`, since the field functions cast the pointer
// without a check.
void ReadRecordFields(const TypeInfo& type, void* self, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Error(std::string("expected an object, got ") + JsonTypeName(j));
    if (ctx.strictKeys) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!type.FindField(it.key())) {
                // The key is pushed so that the error's path names it. Reading then goes on with
                // the known fields.
                ctx.Push(it.key());
                ctx.Error("unknown field of " + type.name());
                ctx.Pop();
            }
    }
    type.ForEachField(self, [&](const FieldInfo& f, void* declSelf) {
        auto it = j.find(f.name);
        if (it == j.end()) return;
        ctx.Push(f.name);
        // The limit is looked up from the whole type, not the declaring base, so a derived type
        // can have its own. For PS::MainModule, a maxParticles of 200000 is reported as above
        // 100000 and isn't read.
        if (FieldLimits::Check(type, f.name, *it, ctx)) f.read(declSelf, *it, ctx);
        ctx.Pop();
    });
}

// Replaces whatever `out` held and writes each field visited, including those still at their
// defaults.
void WriteRecordFields(const TypeInfo& type, const void* self, OrderedJson& out, WriteContext& ctx) {
    out = OrderedJson::object();
    type.ForEachField(self, [&](const FieldInfo& f, const void* declSelf) {
        OrderedJson v;
        f.write(declSelf, v, ctx);
        out[f.name] = std::move(v);
    });
}

// Null means that the error is already recorded at the current path, so the caller just returns.
// Being defined here, it lets the templates in the header do with a forward declaration of Asset.
std::shared_ptr<Asset> LoadAssetForField(const std::string& path, const TypeInfo& type, ReadContext& ctx) {
    std::string error;
    std::shared_ptr<Asset> a = Resources::LoadAsset(path, type, &error);
    if (!a) ctx.Error(error);
    return a;
}

std::string AssetPathOf(const Asset* a) {
    return a ? a->path() : std::string();
}

}  // namespace eng
