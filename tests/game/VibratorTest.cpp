// Vibrator: the vibration tables, the call into the vibrator service over the Android runtime bridge, and
// the quiet skips when the device cannot vibrate, the service is missing or the call fails.
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Haptics.h"
#include "src/common/Vibrator.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Common::AudioManagment::Vibrator;
using VibrateType = Vibrator::VibrateType;
using eng::AndroidBridge;

// One row of the vibration table. The type is kept as a raw int32_t rather than a VibrateType so
// that rows can hold values that name no vibration.
struct TypeCase {
    const char* name;
    int32_t type;
    int64_t milliseconds;
    int32_t pattern;
};
// GoogleTest prints a parameter through this operator, so a failing case shows its name instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TypeCase& c) {
    return os << c.name;
}

// The last two rows sit just outside the range 0 to 2 on either side, and expect 0 for both the
// length and the pattern.
const TypeCase kTypes[] = {{"Short", 0, 2, 1521},
                           {"Medium", 1, 4, 1519},
                           {"Long", 2, 10, 1350},
                           {"PastTheEnd", 3, 0, 0},
                           {"Negative", -1, 0, 0}};

class VibratorTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AndroidBridge::ResetStandIn();
        Vibrator::ReloadHandles();
        AndroidBridge::ClearCalls();
    }
    void TearDown() override {
        AndroidBridge::ResetStandIn();
        Vibrator::ReloadHandles();
        EngineTest::TearDown();
    }
    // The lengths handed to the vibrator service's vibrate(long), in order.
    static std::vector<int64_t> VibrateCalls() {
        std::vector<int64_t> out;
        // Other methods are skipped. std::get throws when the argument is held as another type, so
        // a length passed as anything but a 64-bit integer fails the test.
        for (const AndroidBridge::CallRecord& c : AndroidBridge::calls())
            if (c.method == "vibrate") out.push_back(std::get<int64_t>(c.args.at(0)));
        return out;
    }
    // Dereferences the engine, so it must not be called once a test has reset it.
    eng::Haptics& haptics() { return *engine->GetSubsystem<eng::Haptics>(); }
};

class VibratorTypes : public VibratorTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(VibratorTypes, VibrateForTheLengthInTheTable) {
    const TypeCase& c = GetParam();
    auto type = static_cast<VibrateType>(c.type);
    EXPECT_EQ(Vibrator::GetVibrateMilliseconds(type), c.milliseconds);
    EXPECT_EQ(Vibrator::GetVibratePattern(type), c.pattern);

    Vibrator::PlayVibrate(type);
    EXPECT_EQ(VibrateCalls(), std::vector<int64_t>{c.milliseconds});  // made even for 0 ms
    // An assertion that stops the test, because the next line indexes the first request.
    ASSERT_EQ(haptics().requests().size(), 1u);
    EXPECT_EQ(haptics().requests()[0].milliseconds, c.milliseconds);
}

INSTANTIATE_TEST_SUITE_P(Table, VibratorTypes, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

TEST_F(VibratorTest, VibrateHandsTheLengthToTheServiceAsALong) {
    Vibrator::Vibrate(25);
    // 2^40 needs more than 32 bits; cut down to an int it would arrive as 0.
    Vibrator::Vibrate(int64_t{1} << 40);
    EXPECT_EQ(VibrateCalls(), (std::vector<int64_t>{25, int64_t{1} << 40}));
    EXPECT_EQ(AndroidBridge::calls().back().className, "android.os.SystemVibrator");
}

TEST_F(VibratorTest, NothingHappensWhenTheDeviceCannotVibrate) {
    haptics().SetSupported(false);
    eng::Log::Capture log;
    Vibrator::Vibrate(25);
    Vibrator::PlayVibrate(VibrateType::Long);
    EXPECT_TRUE(VibrateCalls().empty());
    EXPECT_TRUE(haptics().requests().empty());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(VibratorTest, NothingHappensWithoutTheVibratorService) {
    AndroidBridge::SetServiceAvailable("vibrator", false);
    // The handles from SetUp are kept until reloaded, so without this call the service would still
    // be found.
    Vibrator::ReloadHandles();
    eng::Log::Capture log;
    Vibrator::Vibrate(25);
    Vibrator::PlayVibrate(VibrateType::Short);
    EXPECT_TRUE(VibrateCalls().empty());
    EXPECT_TRUE(haptics().requests().empty());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(VibratorTest, AFailingServiceCallIsSwallowedSilently) {
    AndroidBridge::SetCallFailure("android.os.SystemVibrator", "vibrate",
                                  "java.lang.SecurityException: VIBRATE");
    eng::Log::Capture log;
    EXPECT_NO_THROW(Vibrator::Vibrate(25));
    EXPECT_NO_THROW(Vibrator::PlayVibrate(VibrateType::Medium));
    EXPECT_EQ(VibrateCalls(), (std::vector<int64_t>{25, 4}));  // tried, and failed
    EXPECT_TRUE(haptics().requests().empty());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(VibratorTest, TheHandlesAreObtainedOnceAndKept) {
    Vibrator::Vibrate(1);
    size_t lookups = 0;
    for (const AndroidBridge::CallRecord& c : AndroidBridge::calls())
        lookups += c.method == "getSystemService";
    EXPECT_EQ(lookups, 0u);  // obtained before, in SetUp

    AndroidBridge::SetServiceAvailable("vibrator", false);  // too late: the service is held already
    Vibrator::Vibrate(2);
    EXPECT_EQ(VibrateCalls(), (std::vector<int64_t>{1, 2}));
}

TEST_F(VibratorTest, WorksWithoutARunningEngine) {
    // The call record is static and can still be read after this.
    engine.reset();
    EXPECT_NO_THROW(Vibrator::Vibrate(5));  // no engine: the device reports no support
    EXPECT_TRUE(VibrateCalls().empty());
}

TEST_F(VibratorTest, PlatformQueriesAndSystemSound) {
    EXPECT_FALSE(Vibrator::IsAndroid());  // a desktop build
    EXPECT_FALSE(Vibrator::IsIOS());
    // Passes 1521, the pattern for Short; neither the bridge nor the haptics may notice it.
    Vibrator::playSystemSound(Vibrator::GetVibratePattern(VibrateType::Short));
    EXPECT_TRUE(AndroidBridge::calls().empty());
    EXPECT_TRUE(haptics().requests().empty());
}

}  // namespace
