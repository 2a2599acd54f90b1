/*
 * Answers Java-style calls from the game inside the process. A caller starts at FindClass, reads
 * the activity from the player class, asks it for the vibrator and calls that object, which
 * forwards to Haptics. Call records each request first, then matches it against a signature string
 * built from the C++ argument types. The record, the withheld services and the failures set by
 * tests share one process-wide state, so a setting from one test lasts until its setter undoes it
 * or ResetStandIn runs.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/platform/Haptics.h"

#include <map>
#include <set>

namespace eng {

namespace {

constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kVibratorClass = "android.os.SystemVibrator";
constexpr const char* kVibratorService = "vibrator";

// What the stand-in runtime was told by tests, and what it saw.
struct StandIn {
    std::vector<AndroidBridge::CallRecord> calls;
    std::set<std::string, std::less<>> unavailableServices;
    // An entry stays until it is cleared, so a method set to fail does so on every matching call,
    // not just the next one.
    std::map<std::string, std::string, std::less<>> failures;  // "class.method" -> exception text
};

// Built on first use, which keeps it usable from code that runs during static initialisation.
StandIn& State() {
    static StandIn state;
    return state;
}

// The runtime's objects live for the whole process, as the real ones do for the app's.
const AndroidBridge::ObjectPtr& PlayerClass() {
    static const auto player = std::make_shared<AndroidBridge::JavaObject>(AndroidBridge::PLAYER_CLASS, true);
    return player;
}
const AndroidBridge::ObjectPtr& Activity() {
    static const auto activity = std::make_shared<AndroidBridge::JavaObject>(kActivityClass, false);
    return activity;
}
const AndroidBridge::ObjectPtr& VibratorService() {
    static const auto vibrator = std::make_shared<AndroidBridge::JavaObject>(kVibratorClass, false);
    return vibrator;
}

// Builds the key that Call compares, such as "vibrate(long)" for one int64_t or "hasVibrator()"
// for no arguments. Commas carry no space, so a signature written by hand in Call must follow the
// same form. A null argument is named "null" and so matches none of the known signatures.
std::string Signature(std::string_view method, const std::vector<AndroidBridge::Value>& args) {
    std::string s(method);
    s += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ',';
        s += AndroidBridge::TypeName(args[i]);
    }
    s += ')';
    return s;
}

// Marked noreturn so that Call may end with it and need no return value.
[[noreturn]] void NoSuchMethod(const std::string& className, std::string_view method,
                               const std::vector<AndroidBridge::Value>& args) {
    throw AndroidBridge::Exception("java.lang.NoSuchMethodError: " + className + "." +
                                   Signature(method, args));
}

// Bounds the list: at 1024 records the oldest 512 go in one erase and the new call makes 513.
// Dropping half at a time avoids shifting the whole vector on every call once it is full.
void Record(const std::string& className, std::string_view method,
            const std::vector<AndroidBridge::Value>& args) {
    auto& calls = State().calls;
    if (calls.size() >= AndroidBridge::MAX_CALL_RECORDS)
        calls.erase(calls.begin(),
                    calls.begin() + static_cast<std::ptrdiff_t>(AndroidBridge::MAX_CALL_RECORDS / 2));
    calls.push_back({className, std::string(method), args});
}

// The key has no argument types, so one entry covers all overloads of a method name. It must be
// joined exactly as SetCallFailure joins it.
void ThrowIfFailing(const std::string& className, std::string_view method) {
    const auto& failures = State().failures;
    if (auto it = failures.find(className + "." + std::string(method)); it != failures.end())
        throw AndroidBridge::Exception(it->second);
}

}  // namespace

std::string AndroidBridge::TypeName(const Value& value) {
    struct Namer {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool) const { return "boolean"; }
        std::string operator()(int32_t) const { return "int"; }
        std::string operator()(int64_t) const { return "long"; }
        std::string operator()(float) const { return "float"; }
        std::string operator()(double) const { return "double"; }
        std::string operator()(const std::string&) const { return "java.lang.String"; }
        std::string operator()(const ObjectPtr& o) const { return o ? o->className() : "null"; }
    };
    return std::visit(Namer{}, value);
}

AndroidBridge::ObjectPtr AndroidBridge::FindClass(std::string_view name) {
    if (name == PLAYER_CLASS) return PlayerClass();
    throw Exception("java.lang.ClassNotFoundException: " + std::string(name));
}

// A failure set by a test is looked up only after the signature has matched, so vibrate(int32_t)
// still reports NoSuchMethodError when "vibrate" is set to fail.
AndroidBridge::Value AndroidBridge::JavaObject::Call(std::string_view method,
                                                     const std::vector<Value>& args) const {
    // Recorded before anything can throw, so that refused and failing calls show up in calls()
    // too.
    Record(m_ClassName, method, args);
    std::string sig = Signature(method, args);
    if (m_IsClass) NoSuchMethod(m_ClassName, method, args);

    if (m_ClassName == kActivityClass && sig == "getSystemService(java.lang.String)") {
        ThrowIfFailing(m_ClassName, method);
        // The matched signature guarantees that args[0] exists.
        const std::string& service = std::get<std::string>(args[0]);
        if (service == kVibratorService && !State().unavailableServices.contains(service))
            return VibratorService();
        return ObjectPtr{};  // Android answers null for services it does not have
    }
    if (m_ClassName == kVibratorClass) {
        if (sig == "vibrate(long)") {
            ThrowIfFailing(m_ClassName, method);
            Haptics::Vibrate(std::get<int64_t>(args[0]));
            return {};
        }
        if (sig == "hasVibrator()") {
            ThrowIfFailing(m_ClassName, method);
            return Haptics::IsSupported();
        }
        if (sig == "cancel()") {
            ThrowIfFailing(m_ClassName, method);
            Haptics::Cancel();
            return {};
        }
    }
    NoSuchMethod(m_ClassName, method, args);
}

// Null reaches here in two forms, an empty Value from a void method and a Value holding an empty
// handle; both come back as nullptr. The type check follows the call, so a method with another
// result, such as hasVibrator(), has already run when the exception is thrown.
AndroidBridge::ObjectPtr AndroidBridge::JavaObject::CallObject(std::string_view method,
                                                               const std::vector<Value>& args) const {
    Value v = Call(method, args);
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    if (auto* o = std::get_if<ObjectPtr>(&v)) return *o;
    throw Exception("java.lang.ClassCastException: " + m_ClassName + "." + Signature(method, args) +
                    " returned " + TypeName(v) + ", not an object");
}

AndroidBridge::Value AndroidBridge::JavaObject::GetStatic(std::string_view field) const {
    if (m_IsClass && m_ClassName == PLAYER_CLASS && field == "currentActivity") return Activity();
    throw Exception("java.lang.NoSuchFieldError: " + m_ClassName + "." + std::string(field));
}

AndroidBridge::ObjectPtr AndroidBridge::JavaObject::GetStaticObject(std::string_view field) const {
    Value v = GetStatic(field);
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    if (auto* o = std::get_if<ObjectPtr>(&v)) return *o;
    throw Exception("java.lang.ClassCastException: " + m_ClassName + "." + std::string(field) + " is a " +
                    TypeName(v) + ", not an object");
}

// Refers to the live list, which later calls extend and trim; copy it to compare across further
// calls.
const std::vector<AndroidBridge::CallRecord>& AndroidBridge::calls() {
    return State().calls;
}

void AndroidBridge::ClearCalls() {
    State().calls.clear();
}

// Making a service available only lifts an earlier withholding; a name Call does not know still
// yields null.
void AndroidBridge::SetServiceAvailable(std::string_view service, bool available) {
    if (available)
        State().unavailableServices.erase(std::string(service));
    else
        State().unavailableServices.emplace(service);
}

void AndroidBridge::SetCallFailure(std::string_view className, std::string_view method,
                                   std::string exception) {
    std::string key = std::string(className) + "." + std::string(method);
    if (exception.empty())
        State().failures.erase(key);
    else
        State().failures[key] = std::move(exception);
}

// Handles obtained earlier stay valid, because the objects live outside this state.
void AndroidBridge::ResetStandIn() {
    StandIn& s = State();
    s.calls.clear();
    s.unavailableServices.clear();
    s.failures.clear();
}

}  // namespace eng
