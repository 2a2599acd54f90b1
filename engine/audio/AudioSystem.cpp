/*
 * Keeps a list of playing voices, pairing a source and its clip with a backend handle, and turns
 * source, mixer, master and listener settings into the gain and pan sent to the backend. A sound
 * enters through Play, which starts it on the backend and, while recording is on, logs it. From
 * then on AudioStep drops or re-mixes it each frame. Queries between steps test voices afresh,
 * since finished ones stay listed until the next step. A silent backend stands in until a device
 * opens, so calls need no null check.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebAudioBackend.h"
#else
#include "engine/audio/MixerAudioBackend.h"
#endif
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

MR_REGISTER_SUBSYSTEM(AudioSystem, 900)

namespace {
// End time of looping voices: no clock reading reaches it, so the time test in Alive stays true
// until something stops them.
constexpr double kForever = std::numeric_limits<double>::infinity();
// Above zero, because Play divides the clip length by the pitch.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 3.0f;
}  // namespace

// The null backend is in place before OpenDevice runs, which asks the current backend whether it
// has a device.
AudioSystem::AudioSystem(Engine& engine) : m_Engine(engine), m_Backend(std::make_unique<NullAudioBackend>()) {
    if (!engine.config().headless) OpenDevice();
}

AudioSystem::~AudioSystem() {
    // Voices are stopped while the backend that issued their handles still exists.
    StopAll();
    m_Temporaries.clear();
    m_Backend.reset();
}

AudioSystem* AudioSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSubsystem<AudioSystem>() : nullptr;
}

bool AudioSystem::OpenDevice() {
    if (m_Backend->hasDevice()) return true;
    std::string error;
#ifdef __EMSCRIPTEN__
    std::unique_ptr<AudioBackend> device = WebAudioBackend::Open(error);  // the browser's Web Audio
#else
    std::unique_ptr<AudioBackend> device = MixerAudioBackend::Open(error);
#endif
    // Returning here leaves the old backend and its voices untouched, so a failed attempt
    // interrupts nothing and can be repeated; only the first one logs.
    if (!device) {
        if (!m_WarnedNoDevice)
            Log::Warning("No audio output ({}); sounds are recorded but not heard",
                         error.empty() ? "no device" : error);
        m_WarnedNoDevice = true;
        return false;
    }
    // Handles belong to the backend that issued them, so the voices must go before it is replaced.
    StopAll();
    m_Backend = std::move(device);
    return true;
}

bool AudioSystem::hasDevice() const {
    return m_Backend->hasDevice();
}
const char* AudioSystem::backendName() const {
    return m_Backend->name();
}

void AudioSystem::SetMasterVolume(float volume) {
    // NaN would pass through clamp, so non-finite values become silence; that includes positive
    // infinity, which gives 0 and not 1.
    m_MasterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

double AudioSystem::Now() const {
    return m_Engine.time().realtime;
}

bool AudioSystem::Alive(const Voice& v, double now) const {
    // The backend's own answer wins; the clock decides only when it returns empty, as the null
    // backend does.
    if (std::optional<bool> playing = m_Backend->IsPlaying(v.handle)) return *playing;
    return now < v.endTime;
}

AudioSystem::Listener AudioSystem::FindListener() const {
    Listener l;
    if (AudioListener* al = AudioListener::Current()) {
        l.present = true;
        l.position = al->transform()->position();
        l.right = al->transform()->right();
    }
    return l;
}

AudioBackend::Mix AudioSystem::MixFor(const AudioSource& source, float volumeScale,
                                      const Listener& listener) const {
    AudioBackend::Mix mix;
    // Negative or non-finite scales mute the sound. There is no upper limit here, so a scale of 2
    // can make up for a low source volume before the final clamp to 1.
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    float gain = source.SourceGain() * scale * m_MasterVolume;
    float blend = std::clamp(source.spatialBlend(), 0.0f, 1.0f);
    if (blend > 0.0f && listener.present) {
        Vector3 offset = source.transform()->position() - listener.position;
        float distance = glm::length(offset);
        float minD = std::max(source.minDistance(), 0.01f);
        float maxD = std::max(source.maxDistance(), minD);
        // With minDistance 1, a listener 4 units away gives 1 / 4 = 0.25. Past maxDistance the
        // value stops falling instead of reaching zero: at 500 it stays 0.002.
        float attenuation = minD / std::clamp(distance, minD, maxD);  // logarithmic roll-off
        // Blends between no attenuation and the full amount: 0.25 at blend 0.5 gives 1 - 0.75 *
        // 0.5 = 0.625.
        gain *= 1.0f + (attenuation - 1.0f) * blend;
        // A source on top of the listener has no direction; skipping it avoids a division by zero
        // and leaves the pan centred.
        if (distance > 1e-4f)
            mix.pan = std::clamp(glm::dot(offset / distance, listener.right), -1.0f, 1.0f) * blend;
    }
    mix.gain = std::clamp(gain, 0.0f, 1.0f);
    return mix;
}

bool AudioSystem::Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                       bool oneShot) {
    if (!clip) return false;
    // The old main sound stops before the new one is tried, so it is gone even if Start then
    // fails. One-shots of the source play on.
    if (!oneShot) {
        // The source's main sound is replaced.
        for (size_t i = m_Voices.size(); i-- > 0;) {
            Voice& v = m_Voices[i];
            if (!v.oneShot && v.source.get() == &source) {
                m_Backend->Stop(v.handle);
                m_Voices.erase(m_Voices.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    float pitch = std::isfinite(source.pitch()) ? std::clamp(source.pitch(), kMinPitch, kMaxPitch) : 1.0f;
    bool loop = !oneShot && source.loop();
    Listener listener = source.spatialBlend() > 0.0f ? FindListener() : Listener{};
    AudioBackend::Mix mix = MixFor(source, volumeScale, listener);
    int handle = m_Backend->Start(*clip, loop, pitch, mix);
    // A failed start leaves neither a voice nor a record.
    if (handle < 0) return false;

    double now = Now();
    Voice v;
    v.source = &source;
    v.clip = clip;
    v.volumeScale = volumeScale;
    v.pitch = pitch;
    v.oneShot = oneShot;
    v.loop = loop;
    v.startTime = now;
    // A 3 s clip at pitch 1.5 ends 2 s from now. A looping clip of zero length gets a finite end,
    // so by the clock it finishes at once instead of staying forever.
    v.endTime = loop && clip->length() > 0.0f ? kForever : now + clip->length() / pitch;
    v.handle = handle;
    m_Voices.push_back(std::move(v));

    if (m_Record) {
        if (m_Plays.capacity() < MAX_PLAY_RECORDS) m_Plays.reserve(MAX_PLAY_RECORDS);  // once: no growth mid-game
        // Dropping 2048 of 4096 records at once makes the shift of the remaining ones rare, and
        // the capacity stays as reserved.
        if (m_Plays.size() >= MAX_PLAY_RECORDS)
            m_Plays.erase(m_Plays.begin(),
                          m_Plays.begin() + static_cast<std::ptrdiff_t>(MAX_PLAY_RECORDS / 2));
        PlayRecord r;
        r.clip = KeepName(clip->path().empty() ? clip->name() : clip->path());
        r.volume = std::clamp(source.volume(), 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
        r.gain = mix.gain;
        r.pitch = pitch;
        r.length = clip->length();
        r.time = now;
        r.frame = m_Engine.time().frameCount;
        r.source = KeepName(source.gameObject()->name());
        r.sourceId = source.GetInstanceID();
        r.oneShot = oneShot;
        r.loop = loop;
        r.positional = source.spatialBlend() > 0.0f;
        r.position = source.transform()->position();
        if (source.outputAudioMixer()) r.mixerGroup = KeepName(source.outputAudioMixerGroup());
        m_Plays.push_back(std::move(r));
    }
    return true;
}

std::string_view AudioSystem::KeepName(std::string_view name) {
    if (name.empty()) return {};
    auto it = m_RecordNames.find(name);
    if (it == m_RecordNames.end()) it = m_RecordNames.emplace(name).first;
    // The set never moves its strings, even when it rehashes, so views handed out earlier stay
    // valid as names are added.
    return *it;
}

void AudioSystem::Stop(const AudioSource& source) {
    // Walking backwards keeps the indexes still to be visited valid after an erase.
    for (size_t i = m_Voices.size(); i-- > 0;) {
        if (m_Voices[i].source.get() != &source) continue;
        m_Backend->Stop(m_Voices[i].handle);
        m_Voices.erase(m_Voices.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

size_t AudioSystem::voiceCount() const {
    const double now = Now();
    size_t n = 0;
    for (const Voice& v : m_Voices)
        if (Alive(v, now)) ++n;
    return n;
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    double now = Now();
    for (const Voice& v : m_Voices)
        if (v.source.get() == &source && Alive(v, now)) return true;
    return false;
}

float AudioSystem::PlaybackTime(const AudioSource& source) const {
    double now = Now();
    for (const Voice& v : m_Voices) {
        if (v.oneShot || v.source.get() != &source || !Alive(v, now)) continue;
        // Real time is scaled by pitch into clip time: 3 s after the start at pitch 1.5 is 4.5 s,
        // which in a looping 2 s clip reads as 0.5.
        double t = (now - v.startTime) * v.pitch;
        double length = v.clip->length();
        // Also keeps fmod from dividing by zero.
        if (length <= 0.0) return 0.0f;
        return static_cast<float>(v.loop ? std::fmod(t, length) : std::min(t, length));
    }
    return 0.0f;
}

void AudioSystem::AdoptTemporary(AudioSource& source) {
    // The sound must already be started, since AudioStep destroys an adopted object that has no
    // voice.
    m_Temporaries.emplace_back(source.gameObject());
}

// Adopted temporaries stay listed; with their voices gone, the next AudioStep destroys them.
void AudioSystem::StopAll() {
    for (const Voice& v : m_Voices)
        m_Backend->Stop(v.handle);
    m_Voices.clear();
}

void AudioSystem::AudioStep() {
    double now = Now();
    Listener listener;
    bool listenerFound = false;
    for (size_t i = 0; i < m_Voices.size();) {
        Voice& v = m_Voices[i];
        AudioSource* source = v.source.get();
        // The null test comes first because the source may have been destroyed while its voice was
        // listed. After an erase the index stays put, as the next voice has moved into it.
        if (!source || !source->isActiveAndEnabled() || !Alive(v, now)) {
            m_Backend->Stop(v.handle);
            m_Voices.erase(m_Voices.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (m_Backend->hasDevice()) {
            // The listener is looked up at most once per step, and only if a spatial voice needs
            // it.
            if (source->spatialBlend() > 0.0f && !listenerFound) {
                listener = FindListener();
                listenerFound = true;
            }
            m_Backend->SetMix(v.handle, MixFor(*source, v.volumeScale, listener));
        }
        ++i;
    }
    // Runs after the voice pass, so an object whose last sound ended this frame goes in the same
    // step. An entry whose object is already gone is just removed.
    for (size_t i = 0; i < m_Temporaries.size();) {
        GameObject* go = m_Temporaries[i].get();
        bool sounding = false;
        if (go)
            for (const Voice& v : m_Voices)
                if (AudioSource* s = v.source.get(); s && s->gameObject() == go) sounding = true;
        if (sounding) {
            ++i;
            continue;
        }
        if (go) Object::DestroyImmediate(go);  // the frame is over: nothing is stepping it
        m_Temporaries.erase(m_Temporaries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    m_Backend->Update();
}

}  // namespace eng
