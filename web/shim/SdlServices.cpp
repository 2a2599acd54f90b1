// The SDL calls of the engine's haptics and WAV reader, served by the browser (see include/SDL.h).
#include <SDL.h>

#include <emscripten.h>

#include <string>

namespace {
std::string g_Error;
struct WebHaptic {
    int index = 0;
};
WebHaptic g_Vibrator;

// Whether the page can vibrate the device (phones' browsers; desktop browsers have no vibrator).
// clang-format off
EM_JS(int, mr_can_vibrate, (), { return (typeof navigator !== 'undefined' && !!navigator.vibrate) ? 1 : 0; });
// clang-format on
// Starts a vibration of `ms` milliseconds (0 stops one); false when the browser refuses it (no user gesture
// yet, or the page is hidden).
// clang-format off
EM_JS(int, mr_vibrate, (int ms), {
    try {
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on
}  // namespace

struct _SDL_Haptic {
    WebHaptic* device;
};
struct SDL_RWops {
    const void* data;
    int size;
};

extern "C" {

int SDL_InitSubSystem(Uint32) {
    return 0;
}
void SDL_QuitSubSystem(Uint32) {}
const char* SDL_GetError(void) {
    return g_Error.c_str();
}

int SDL_NumHaptics(void) {
    return mr_can_vibrate();
}
SDL_Haptic* SDL_HapticOpen(int index) {
    if (index != 0 || !mr_can_vibrate()) {
        g_Error = "the browser has no vibrator";
        return nullptr;
    }
    return new SDL_Haptic{&g_Vibrator};
}
void SDL_HapticClose(SDL_Haptic* haptic) {
    delete haptic;
}
SDL_bool SDL_HapticRumbleSupported(SDL_Haptic* haptic) {
    return haptic ? SDL_TRUE : SDL_FALSE;
}
int SDL_HapticRumbleInit(SDL_Haptic* haptic) {
    return haptic ? 0 : -1;
}
int SDL_HapticRumblePlay(SDL_Haptic* haptic, float, Uint32 length) {
    if (!haptic) return -1;
    const int ms = length > 60000u ? 60000 : static_cast<int>(length);
    if (mr_vibrate(ms)) return 0;
    g_Error = "the browser refused to vibrate";
    return -1;
}
int SDL_HapticRumbleStop(SDL_Haptic* haptic) {
    if (!haptic) return -1;
    mr_vibrate(0);
    return 0;
}

SDL_RWops* SDL_RWFromConstMem(const void* mem, int size) {
    return new SDL_RWops{mem, size};
}
SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec*, Uint8** audio_buf,
                              Uint32* audio_len) {
    if (freesrc) delete src;
    if (audio_buf) *audio_buf = nullptr;
    if (audio_len) *audio_len = 0;
    g_Error = "compressed WAV (ADPCM, A-law, mu-law) is not read by the web build; use PCM WAV or Ogg Vorbis";
    return nullptr;
}
void SDL_FreeWAV(Uint8*) {}

}  // extern "C"
