#pragma once
// eng::Haptics: vibration of the device. On a phone a request reaches the device's vibrator (through the
// Android runtime bridge, AndroidBridge); on desktop window runs it rumbles the first SDL haptic device
// when one exists, and otherwise (and always in headless runs) it writes a log line. Every request is
// recorded (requests()) for tests.
//
//   if (eng::Haptics::IsSupported()) eng::Haptics::Vibrate(10);
#include "engine/core/Subsystem.h"

#include <cstdint>
#include <optional>
#include <vector>

struct _SDL_Haptic;

namespace eng {

class Engine;

class Haptics final : public Subsystem {
public:
    // Requests kept in requests(); when full, the older half is dropped.
    static constexpr size_t MAX_REQUESTS = 1024;

    // One vibration asked for.
    struct Request {
        int64_t milliseconds = 0;
        double time = 0;    // real time since start
        bool felt = false;  // it reached a haptic device (false: logged only, or nothing to do)
    };

    explicit Haptics(Engine& engine);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // The haptics of the running engine, or null when no engine runs.
    static Haptics* Current();

    // Whether the device reports that it can vibrate. Desktop: true (served by SDL haptics or a log line),
    // unless a test says otherwise with SetSupported. False when no engine runs.
    static bool IsSupported();
    // Vibrates for `milliseconds` (0 or less: nothing is felt; the request is still recorded).
    static void Vibrate(int64_t milliseconds);
    // Stops a vibration in progress.
    static void Cancel();

    // Requests made so far (oldest first).
    const std::vector<Request>& requests() const { return m_Requests; }
    void ClearRequests() { m_Requests.clear(); }
    // Overrides what the device reports for IsSupported (empty: the device's own answer).
    void SetSupported(std::optional<bool> supported) { m_SupportedOverride = supported; }

private:
    bool OpenDevice();
    void Play(int64_t milliseconds);

    Engine& m_Engine;
    std::optional<bool> m_SupportedOverride;
    std::vector<Request> m_Requests;
    _SDL_Haptic* m_Device = nullptr;
    bool m_Tried = false;      // the SDL haptic device was looked for
    bool m_SdlInited = false;  // this module started SDL's haptic subsystem
};

}  // namespace eng
