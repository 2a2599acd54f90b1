#pragma once
// Vibrator: haptic feedback through Android's vibrator system service, reached over the engine's bridge to
// the Android runtime. On first use the class obtains the engine's player class, its current activity and
// the activity's "vibrator" service, and keeps them for the life of the process. A vibration is skipped
// when the device reports no vibration support or the service is missing; a failing call is swallowed
// without a message.
//
//   Vibrator::PlayVibrate(Vibrator::VibrateType::Short);
#include "engine/platform/AndroidBridge.h"

#include <cstdint>

namespace Common::AudioManagment {

class Vibrator {
public:
    Vibrator() = delete;

    // Vibration strengths, each with a length and a system-sound pattern number.
    enum class VibrateType : int32_t { Short = 0, Medium = 1, Long = 2 };

    // Vibrates for the given number of milliseconds.
    static void Vibrate(int64_t milliseconds);
    // Vibrates for the length of the type (0 ms for a value outside the enumeration; the call is still
    // made).
    static void PlayVibrate(VibrateType vibrationType);

    // Length of a type in milliseconds: Short 2, Medium 4, Long 10, anything else 0.
    static int64_t GetVibrateMilliseconds(VibrateType vibrationType);
    // System-sound pattern number of a type: Short 1521, Medium 1519, Long 1350, anything else 0.
    static int32_t GetVibratePattern(VibrateType vibrationType);

    // Whether the game runs on Android / on iOS.
    static bool IsAndroid();
    static bool IsIOS();

    // Plays a system sound pattern; does nothing on Android (nothing calls it there).
    static void playSystemSound(int32_t n);

    // Obtains the bridge handles again (after the runtime changed, for tests); normally done once.
    static void ReloadHandles();

private:
    static void EnsureHandles();
    static void CallVibrate(int64_t milliseconds);

    static inline eng::AndroidBridge::ObjectPtr m_PlayerClass;      // the engine's Android player class
    static inline eng::AndroidBridge::ObjectPtr m_CurrentActivity;  // its current activity
    static inline eng::AndroidBridge::ObjectPtr m_Vibrator;         // the vibrator service; null: unavailable
    static inline bool s_HandlesObtained = false;
};

}  // namespace Common::AudioManagment
