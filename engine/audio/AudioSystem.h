#pragma once
// eng::AudioSystem: the engine's audio module. It owns the voices (clips playing on AudioSources), mixes
// them (source volume, mixer groups, master volume, distance to the listener) and hands them to the output
// backend: SDL2_mixer in window runs, the silent null backend in headless runs. A run whose device cannot
// be opened logs one warning and goes on with the null backend; audio never stops a run.
//
// Every sound started is recorded (plays()): clip, volume, real time, frame and source, so that tests and
// the autoplay can see what was played with or without a device. Recording allocates nothing once the
// game's clips and sources have each been heard once: the list has its full room from the first record,
// and the names in a record are views into one copy per distinct name, kept as long as the module.
// Voices of the null backend last as long as their clip (divided by the pitch), timed by real time since
// start, which time scale does not touch.
//
// Audio runs last in the frame (AudioStep): finished voices are dropped, playing ones re-mixed, and the
// temporary objects of AudioSource::PlayClipAtPoint destroyed once silent.
#include "engine/audio/AudioBackend.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace eng {

class AudioClip;
class AudioSource;
class Engine;
class GameObject;

class AudioSystem final : public Subsystem {
public:
    // Records kept in plays(); when full, the older half is dropped.
    static constexpr size_t MAX_PLAY_RECORDS = 4096;

    // One sound started. The names stay valid as long as the audio module, whatever becomes of the clip
    // or the source.
    struct PlayRecord {
        std::string_view clip;  // store path of the clip ("Sounds/Win"), or its name for clips made in code
        float volume = 0;  // as asked: source volume × volume scale
        float gain = 0;    // as sent to the output: also mute, mixer group, master volume, distance
        float pitch = 1;
        float length = 0;  // clip length in seconds
        double time = 0;   // real time since start
        int64_t frame = 0;
        std::string_view source;  // name of the source's object
        int sourceId = 0;         // instance id of the AudioSource
        bool oneShot = false;  // PlayOneShot / PlayClipAtPoint rather than Play
        bool loop = false;
        bool positional = false;  // the source's spatial blend is above 0
        Vector3 position{0.0f};   // the source's world position when it started
        std::string_view mixerGroup;  // output group name, empty when the source has no mixer
    };

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio module of the running engine, or null when no engine runs.
    static AudioSystem* Current();

    // Opens the output device (window runs do it at start-up). False, with one warning per run, when no
    // device opens; the null backend then stays. Sounds playing at a switch of backend stop.
    bool OpenDevice();
    // Whether sounds are really heard.
    bool hasDevice() const;
    // Name of the backend in use ("null", "SDL_mixer").
    const char* backendName() const;

    // Sounds started so far (oldest first), while recording is on (the default).
    const std::vector<PlayRecord>& plays() const { return m_Plays; }
    void ClearPlays() { m_Plays.clear(); }
    bool recordsPlays() const { return m_Record; }
    void SetRecordPlays(bool record) { m_Record = record; }
    // Voices playing now (as isPlaying sees them: a voice the device has just finished no longer
    // counts, even before the next audio step lets it go).
    size_t voiceCount() const;
    // Temporary PlayClipAtPoint objects alive now.
    size_t temporaryCount() const { return m_Temporaries.size(); }

    // Master volume of every sound, 0..1 (AudioListener::volume).
    float masterVolume() const { return m_MasterVolume; }
    void SetMasterVolume(float volume);

    // ---- For AudioSource ----
    // Starts a clip on a source: once (oneShot) or as the source's main sound, which replaces the previous
    // one. False when the backend could not play it.
    bool Play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
    // Stops every voice of the source.
    void Stop(const AudioSource& source);
    // Whether any voice of the source is playing.
    bool IsPlaying(const AudioSource& source) const;
    // Seconds into the clip of the source's main voice (0 when none).
    float PlaybackTime(const AudioSource& source) const;
    // The source's object is destroyed once the source has fallen silent.
    void AdoptTemporary(AudioSource& source);

    void AudioStep() override;

private:
    struct Voice {
        Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        float pitch = 1;
        bool oneShot = false;
        bool loop = false;
        double startTime = 0;
        double endTime = 0;  // real time; infinite while looping
        int handle = -1;
    };
    struct Listener {
        bool present = false;
        Vector3 position{0.0f};
        Vector3 right{1.0f, 0.0f, 0.0f};
    };

    double Now() const;
    bool Alive(const Voice& v, double now) const;
    Listener FindListener() const;
    AudioBackend::Mix MixFor(const AudioSource& source, float volumeScale, const Listener& listener) const;
    void StopAll();
    // The kept copy of a name for the records (empty names stay empty views).
    std::string_view KeepName(std::string_view name);

    // Hashes std::string and std::string_view alike, so a kept name is found without making a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    Engine& m_Engine;
    std::unique_ptr<AudioBackend> m_Backend;
    std::vector<Voice> m_Voices;
    std::vector<PlayRecord> m_Plays;
    std::unordered_set<std::string, NameHash, std::equal_to<>> m_RecordNames;  // what the records view
    std::vector<Ref<GameObject>> m_Temporaries;
    float m_MasterVolume = 1.0f;
    bool m_Record = true;
    bool m_WarnedNoDevice = false;
};

}  // namespace eng
