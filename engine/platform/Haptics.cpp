/*
 * Turns vibration requests into SDL rumble and keeps a bounded list of them. The static calls go
 * to the current engine's subsystem and do nothing without one. The device is opened by the first
 * request of positive length, and requests that can't be played are still logged and recorded.
 */
#include "engine/platform/Haptics.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

namespace eng {

MR_REGISTER_SUBSYSTEM(Haptics, 910)

namespace {
constexpr float kRumbleStrength = 0.75f;
}

Haptics::Haptics(Engine& engine) : m_Engine(engine) {}

Haptics::~Haptics() {
    // The device must be closed before the SDL subsystem it belongs to is shut down.
    if (m_Device) SDL_HapticClose(m_Device);
    if (m_SdlInited) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

Haptics* Haptics::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSubsystem<Haptics>() : nullptr;
}

bool Haptics::IsSupported() {
    Haptics* h = Current();
    if (!h) return false;
    // Without an override this is true even when no device exists.
    return h->m_SupportedOverride.value_or(true);
}

void Haptics::Vibrate(int64_t milliseconds) {
    if (Haptics* h = Current()) h->Play(milliseconds);
}

void Haptics::Cancel() {
    Haptics* h = Current();
    if (h && h->m_Device) SDL_HapticRumbleStop(h->m_Device);
}

bool Haptics::OpenDevice() {
    // One attempt only: a failure is remembered too, so later requests neither probe again nor
    // find a device connected since.
    if (m_Tried) return m_Device != nullptr;
    m_Tried = true;
    if (m_Engine.config().headless) return false;  // headless runs never touch devices
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info("No haptics ({}); vibration requests are logged", SDL_GetError());
        return false;
    }
    m_SdlInited = true;
    for (int i = 0; i < SDL_NumHaptics() && !m_Device; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            m_Device = h;
        else
            SDL_HapticClose(h);
    }
    return m_Device != nullptr;
}

void Haptics::Play(int64_t milliseconds) {
    // A full list loses its older half at once, so the remaining entries aren't shifted on every
    // request.
    if (m_Requests.size() >= MAX_REQUESTS)
        m_Requests.erase(m_Requests.begin(),
                         m_Requests.begin() + static_cast<std::ptrdiff_t>(MAX_REQUESTS / 2));
    Request r;
    r.milliseconds = milliseconds;
    r.time = m_Engine.time().realtime;
    if (milliseconds > 0 && OpenDevice()) {
        // Capped before narrowing: 4294967296 ms would otherwise wrap to 0.
        auto length =
            static_cast<Uint32>(std::min<int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
        r.felt = SDL_HapticRumblePlay(m_Device, kRumbleStrength, length) == 0;
    }
    if (!r.felt) Log::Info("Vibration of {} ms requested (no haptic device)", milliseconds);
    m_Requests.push_back(r);
}

}  // namespace eng
