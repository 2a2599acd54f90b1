#pragma once
// The few SDL calls the engine makes outside its desktop backends, served by the browser in the web build
// (web/shim/SdlServices.cpp): haptics through navigator.vibrate, and the WAV decoder for compressed WAV
// files, which the web build does not carry (such a file reports an error naming its format).
#include <cstdint>

using Uint8 = uint8_t;
using Uint16 = uint16_t;
using Uint32 = uint32_t;
using SDL_AudioFormat = Uint16;

enum SDL_bool { SDL_FALSE = 0, SDL_TRUE = 1 };

constexpr Uint32 SDL_INIT_HAPTIC = 0x00001000u;

// Bits per sample of an audio format.
#define SDL_AUDIO_BITSIZE(x) ((x) & 0xFF)

extern "C" {
struct SDL_RWops;
struct SDL_AudioSpec {
    int freq;
    SDL_AudioFormat format;
    Uint8 channels;
    Uint8 silence;
    Uint16 samples;
    Uint16 padding;
    Uint32 size;
    void* callback;
    void* userdata;
};
typedef struct _SDL_Haptic SDL_Haptic;

int SDL_InitSubSystem(Uint32 flags);
void SDL_QuitSubSystem(Uint32 flags);
const char* SDL_GetError(void);

int SDL_NumHaptics(void);
SDL_Haptic* SDL_HapticOpen(int index);
void SDL_HapticClose(SDL_Haptic* haptic);
SDL_bool SDL_HapticRumbleSupported(SDL_Haptic* haptic);
int SDL_HapticRumbleInit(SDL_Haptic* haptic);
int SDL_HapticRumblePlay(SDL_Haptic* haptic, float strength, Uint32 length);
int SDL_HapticRumbleStop(SDL_Haptic* haptic);

SDL_RWops* SDL_RWFromConstMem(const void* mem, int size);
SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* spec, Uint8** audio_buf,
                              Uint32* audio_len);
void SDL_FreeWAV(Uint8* audio_buf);
}
