// Haptics and the desktop stand-in of the Android runtime bridge that phones reach the vibrator through.
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Haptics.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::AndroidBridge;

// Checks vibration requests on a headless engine by two routes: through the static Haptics calls,
// and through the bridge, which looks up Java classes and objects by name. Both end in the same
// request list of the Haptics subsystem, which the tests read back. The bridge also keeps a record
// of calls and settings for withheld services and failing calls; that state is static and outlives
// a test, so the fixture resets it before and after each one.
class HapticsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AndroidBridge::ResetStandIn();
    }
    void TearDown() override {
        AndroidBridge::ResetStandIn();
        EngineTest::TearDown();
    }
    eng::Haptics& haptics() { return *engine->GetSubsystem<eng::Haptics>(); }
    // Takes the route an app takes in Java: class, static field, then a service asked of the
    // activity. The getSystemService call lands in the call record, which matters to tests that
    // count entries.
    AndroidBridge::ObjectPtr Vibrator() {
        auto player = AndroidBridge::FindClass(AndroidBridge::PLAYER_CLASS);
        auto activity = player->GetStaticObject("currentActivity");
        return activity->CallObject("getSystemService", {std::string("vibrator")});
    }
};

TEST_F(HapticsTest, HeadlessRequestsAreLoggedAndRecorded) {
    eng::Log::Capture log;
    EXPECT_TRUE(eng::Haptics::IsSupported());
    Frames(2);
    eng::Haptics::Vibrate(5);
    // A request of zero milliseconds is recorded like another, which is why two are expected
    // below.
    eng::Haptics::Vibrate(0);
    ASSERT_EQ(haptics().requests().size(), 2u);
    EXPECT_EQ(haptics().requests()[0].milliseconds, 5);
    // Requests are stamped with real time, and no frame has run since, so the two values match
    // exactly.
    EXPECT_DOUBLE_EQ(haptics().requests()[0].time, engine->time().realtime);
    EXPECT_FALSE(haptics().requests()[0].felt);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Vibration of 5 ms requested (no haptic device)"));
    eng::Haptics::Cancel();  // nothing to stop: harmless

    haptics().SetSupported(false);
    EXPECT_FALSE(eng::Haptics::IsSupported());
    // An empty optional takes the override away, and support goes back to what the engine reports
    // by itself.
    haptics().SetSupported(std::nullopt);
    EXPECT_TRUE(eng::Haptics::IsSupported());
}

// A plain TEST, without the fixture, so that no engine is running. The static functions have to
// cope with Current() being null.
TEST(HapticsWithoutEngine, ReportsNoSupportAndIgnoresRequests) {
    EXPECT_FALSE(eng::Haptics::IsSupported());
    eng::Haptics::Vibrate(10);  // no engine: nothing happens
    EXPECT_EQ(eng::Haptics::Current(), nullptr);
}

TEST_F(HapticsTest, TheBridgeReachesTheVibratorServiceThroughTheActivity) {
    auto player = AndroidBridge::FindClass(AndroidBridge::PLAYER_CLASS);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isClass());
    auto activity = player->GetStaticObject("currentActivity");
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->className(), "android.app.Activity");
    EXPECT_EQ(player->GetStaticObject("currentActivity"), activity);  // the same object every time

    auto vibrator = Vibrator();
    ASSERT_TRUE(vibrator);
    EXPECT_EQ(vibrator->className(), "android.os.SystemVibrator");
    EXPECT_EQ(activity->CallObject("getSystemService", {std::string("audio")}), nullptr);

    // The argument must be a 64-bit integer, as the Java method takes a long; a plain 12 would be
    // an int and select another overload.
    vibrator->Call("vibrate", {int64_t{12}});
    ASSERT_EQ(haptics().requests().size(), 1u);
    EXPECT_EQ(haptics().requests()[0].milliseconds, 12);
    EXPECT_EQ(std::get<bool>(vibrator->Call("hasVibrator")), true);
    haptics().SetSupported(false);
    // hasVibrator follows the setting of the Haptics subsystem, so both routes agree on whether
    // the device can vibrate.
    EXPECT_EQ(std::get<bool>(vibrator->Call("hasVibrator")), false);
    vibrator->Call("cancel");

    // Class lookups and static field reads leave no entry. Entry 0 is the request for "vibrator"
    // made in Vibrator(), entry 1 the one for "audio", and entry 2 the vibration.
    const auto& calls = AndroidBridge::calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, "android.app.Activity");
    EXPECT_EQ(calls[0].method, "getSystemService");
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)), "vibrator");
    EXPECT_EQ(calls[2].method, "vibrate");
    EXPECT_EQ(std::get<int64_t>(calls[2].args.at(0)), 12);
}

TEST_F(HapticsTest, ArgumentTypesPickTheJavaOverloadAsJniDoes) {
    auto vibrator = Vibrator();
    try {
        vibrator->Call("vibrate", {int32_t{12}});
        // Reached if the call does not throw; FAIL records the failure and leaves the test.
        FAIL() << "vibrate(int) is no method of the vibrator";
    } catch (const AndroidBridge::Exception& e) {
        EXPECT_STREQ(e.what(), "java.lang.NoSuchMethodError: android.os.SystemVibrator.vibrate(int)");
    }
    // A call that matches no overload must be refused before it reaches the Haptics subsystem.
    EXPECT_TRUE(haptics().requests().empty());
    EXPECT_THROW(vibrator->Call("vibrate", {int64_t{1}, int64_t{2}}), AndroidBridge::Exception);
    EXPECT_THROW(vibrator->CallObject("hasVibrator"), AndroidBridge::Exception);  // a boolean, not an object
    EXPECT_THROW(AndroidBridge::FindClass("com.example.Missing"), AndroidBridge::Exception);
    EXPECT_THROW(AndroidBridge::FindClass(AndroidBridge::PLAYER_CLASS)->GetStatic("nothing"),
                 AndroidBridge::Exception);
    EXPECT_THROW(vibrator->GetStatic("currentActivity"),
                 AndroidBridge::Exception);  // an instance has no statics
}

TEST_F(HapticsTest, TheStandInCanWithholdServicesAndFailCalls) {
    auto activity = AndroidBridge::FindClass(AndroidBridge::PLAYER_CLASS)->GetStaticObject("currentActivity");
    AndroidBridge::SetServiceAvailable("vibrator", false);
    // A missing service is reported as null, as Android does, and not as an exception.
    EXPECT_EQ(activity->CallObject("getSystemService", {std::string("vibrator")}), nullptr);
    AndroidBridge::SetServiceAvailable("vibrator", true);
    auto vibrator = activity->CallObject("getSystemService", {std::string("vibrator")});
    ASSERT_TRUE(vibrator);

    // A failure is set for one class and method, and its text becomes the exception's message
    // unchanged.
    AndroidBridge::SetCallFailure(vibrator->className(), "vibrate",
                                  "java.lang.SecurityException: no permission");
    try {
        vibrator->Call("vibrate", {int64_t{3}});
        FAIL() << "the call should fail";
    } catch (const AndroidBridge::Exception& e) {
        EXPECT_STREQ(e.what(), "java.lang.SecurityException: no permission");
    }
    EXPECT_TRUE(haptics().requests().empty());
    EXPECT_EQ(AndroidBridge::calls().back().method, "vibrate");  // failed calls are recorded too

    AndroidBridge::SetCallFailure(vibrator->className(), "vibrate", "");
    vibrator->Call("vibrate", {int64_t{3}});
    // One request, not two: the failed call above left an entry in the call record but none here.
    EXPECT_EQ(haptics().requests().size(), 1u);

    AndroidBridge::ResetStandIn();
    EXPECT_TRUE(AndroidBridge::calls().empty());
}

}  // namespace
