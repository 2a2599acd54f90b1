#pragma once
// eng::AndroidBridge: calls from the game into the Android runtime (Java objects by class name, static
// fields, instance methods), as a phone build reaches them through JNI. This build carries the desktop
// stand-in of that runtime, which knows the few objects the game uses:
//
//   class PLAYER_CLASS, static field "currentActivity"   -> the activity (android.app.Activity)
//   activity.getSystemService(String "vibrator")          -> the vibrator (android.os.SystemVibrator);
//                                                            other services, or an unavailable one: null
//   vibrator.vibrate(long ms), hasVibrator(), cancel()    -> eng::Haptics (SDL haptics or a log line)
//
// As with JNI, the C++ type of each argument picks the Java overload: int32_t is int, int64_t is long,
// std::string is String, so vibrate(int32_t) is no method of the vibrator. A failing call (no such class,
// field or method, or an exception thrown on the Java side) throws AndroidBridge::Exception. The stand-in
// records every call and can be told to fail a method or withhold a service, for tests.
//
//   auto player = eng::AndroidBridge::FindClass(eng::AndroidBridge::PLAYER_CLASS);
//   auto activity = player->GetStaticObject("currentActivity");
//   auto vibrator = activity->CallObject("getSystemService", {std::string("vibrator")});
//   if (vibrator) vibrator->Call("vibrate", {int64_t{10}});
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class AndroidBridge {
public:
    AndroidBridge() = delete;

    class JavaObject;
    // A handle to a Java object or class; empty for Java's null.
    using ObjectPtr = std::shared_ptr<JavaObject>;
    // A value passed to or returned by the runtime: void/null, boolean, int, long, float, double, String,
    // or an object.
    using Value = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, ObjectPtr>;

    // A call the runtime refused or that threw on the Java side; what() is the Java exception's text.
    class Exception : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A Java object (or a class, for static fields).
    class JavaObject {
    public:
        JavaObject(std::string className, bool isClass)
            : m_ClassName(std::move(className)), m_IsClass(isClass) {}
        // The Java class name ("android.os.SystemVibrator").
        const std::string& className() const { return m_ClassName; }
        // Whether this handle is a class rather than an instance.
        bool isClass() const { return m_IsClass; }

        // Calls an instance method; the result is empty for void methods. Throws Exception.
        Value Call(std::string_view method, const std::vector<Value>& args = {}) const;
        // Calls a method returning an object; null for Java's null. Throws Exception (also when the method
        // returns something else).
        ObjectPtr CallObject(std::string_view method, const std::vector<Value>& args = {}) const;
        // Reads a static field of a class. Throws Exception.
        Value GetStatic(std::string_view field) const;
        // Reads a static object field of a class; null for Java's null. Throws Exception.
        ObjectPtr GetStaticObject(std::string_view field) const;

    private:
        std::string m_ClassName;
        bool m_IsClass;
    };

    // The engine's player class on Android, whose static "currentActivity" is the game's activity.
    static constexpr const char* PLAYER_CLASS = "com.monsterrush.engine.EnginePlayer";

    // Finds a class by its Java name. Throws Exception (ClassNotFoundException) when there is none.
    static ObjectPtr FindClass(std::string_view name);
    // The Java type name of a value ("int", "long", "java.lang.String"), as in signatures and messages.
    static std::string TypeName(const Value& value);

    // ---- The desktop stand-in of the runtime ----
    // One method call made through the bridge (failed ones included).
    struct CallRecord {
        std::string className;
        std::string method;
        std::vector<Value> args;
    };
    // Calls made so far (the last MAX_CALL_RECORDS at most), oldest first.
    static const std::vector<CallRecord>& calls();
    static void ClearCalls();
    static constexpr size_t MAX_CALL_RECORDS = 1024;
    // Makes getSystemService(name) return null (false) or the service again (true).
    static void SetServiceAvailable(std::string_view service, bool available);
    // Makes every call of className.method throw `exception` (empty: stop failing).
    static void SetCallFailure(std::string_view className, std::string_view method, std::string exception);
    // Back to the stand-in's defaults: every service available, no failures, no recorded calls.
    static void ResetStandIn();
};

}  // namespace eng
