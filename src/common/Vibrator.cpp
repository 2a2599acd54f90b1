/*
 * Passes vibration requests to Android's vibrator service. Vibrate and PlayVibrate both end in
 * CallVibrate, which obtains the shared static handles on first use, checks for support and then
 * makes the call.
 */
#include "src/common/Vibrator.h"

#include "engine/core/Application.h"
#include "engine/platform/Haptics.h"

#include <exception>
#include <string>

namespace Common::AudioManagment {

namespace {
constexpr const char* kActivityField = "currentActivity";
constexpr const char* kVibratorService = "vibrator";
}  // namespace

void Vibrator::EnsureHandles() {
    if (s_HandlesObtained) return;
    // Set before the attempt, so a failed lookup is not repeated at each vibration; ReloadHandles
    // is the way to try again.
    s_HandlesObtained = true;
    // Matters for ReloadHandles: a lookup that fails halfway must not leave a handle from the
    // earlier one in use.
    m_PlayerClass = nullptr;
    m_CurrentActivity = nullptr;
    m_Vibrator = nullptr;
    // A runtime without the player class, the activity or the service leaves the handles empty: vibration
    // is then skipped, and the game goes on.
    try {
        m_PlayerClass = eng::AndroidBridge::FindClass(eng::AndroidBridge::PLAYER_CLASS);
        m_CurrentActivity = m_PlayerClass->GetStaticObject(kActivityField);
        if (m_CurrentActivity)
            m_Vibrator = m_CurrentActivity->CallObject("getSystemService", {std::string(kVibratorService)});
    } catch (const std::exception&) {
        // CallVibrate tests this handle alone, so clearing it is enough to switch vibration off
        // even when the class or activity was found.
        m_Vibrator = nullptr;
    }
}

void Vibrator::ReloadHandles() {
    s_HandlesObtained = false;
    EnsureHandles();
}

void Vibrator::CallVibrate(int64_t milliseconds) {
    EnsureHandles();
    if (!eng::Haptics::IsSupported()) return;
    if (!m_Vibrator) return;
    try {
        // The length stays a 64-bit integer, matching the long parameter of Android's vibrate.
        m_Vibrator->Call("vibrate", {milliseconds});
    } catch (const std::exception&) {
        // Vibration is a nicety: a failing service is ignored, silently.
    }
}

void Vibrator::Vibrate(int64_t milliseconds) {
    CallVibrate(milliseconds);
}

void Vibrator::PlayVibrate(VibrateType vibrationType) {
    CallVibrate(GetVibrateMilliseconds(vibrationType));
}

int64_t Vibrator::GetVibrateMilliseconds(VibrateType vibrationType) {
    switch (vibrationType) {
        case VibrateType::Short:
            return 2;
        case VibrateType::Medium:
            return 4;
        case VibrateType::Long:
            return 10;
    }
    // Reached by a number cast to VibrateType that matches no enumerator.
    return 0;
}

int32_t Vibrator::GetVibratePattern(VibrateType vibrationType) {
    switch (vibrationType) {
        case VibrateType::Short:
            return 1521;
        case VibrateType::Medium:
            return 1519;
        case VibrateType::Long:
            return 1350;
    }
    return 0;
}

bool Vibrator::IsAndroid() {
    return eng::Application::platform() == eng::RuntimePlatform::Android;
}

bool Vibrator::IsIOS() {
    return eng::Application::platform() == eng::RuntimePlatform::IPhone;
}

void Vibrator::playSystemSound(int32_t) {}

}  // namespace Common::AudioManagment
