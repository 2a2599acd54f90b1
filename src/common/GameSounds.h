#pragma once
// GameSounds: the game's music and the sounds the effect table does not cover. It
// - plays a looping tune: the calm one over the title and the result, the bouncy one during the run and
//   the goal fight, turned down while a sound effect plays (effects stay clear over the music);
// - clicks when a screen's button is pressed (start, next, retry; the settings button asks for it);
// - whooshes when a fireball is thrown and thuds when one ends on a target, groans when the boss falls
//   and plays a sad fall when the lose screen comes;
// - keeps the player's sound choice (SoundSettings, its own file beside the save) and applies it.
// It watches the play from outside (the game manager's step, the fireballs in flight, the boss's state),
// so the rules of the play are untouched.
//
// Scene: one object with this component and two audio sources (music, cues).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "src/common/SingletonComponent.h"
#include "src/common/SoundSettings.h"

#include <memory>

class GameSounds : public SingletonComponent<GameSounds> {
    MR_TYPE(GameSounds, SingletonComponent<GameSounds>)

    // The base step, then the settings file is read and applied.
    void Awake() override;
    // Chooses and ducks the music and plays the cues of what happened this frame.
    void LateUpdate() override;

    // Whether sound is on (the player's setting).
    bool IsSoundOn() const { return m_Settings.isSoundOn; }
    // Turns sound on or off, applies it at once and writes the settings file.
    void SetSoundOn(bool isOn);
    // The click of a button.
    void PlayTap();

    // Which tune plays (none before the play's first step).
    enum class Music : int { None = 0, Title = 1, Run = 2 };
    Music CurrentMusic() const { return m_Music; }
    // The music's volume now (lower while an effect sounds).
    float MusicVolume() const;

private:
    void PlayCue(const std::shared_ptr<eng::AudioClip>& clip, float volume, float minInterval, float& lastTime);
    void ChooseMusic();
    void WatchButtons();
    void WatchFight();
    bool IsEffectSounding() const;

    // Scene-set.
    eng::Ref<eng::AudioSource> m_MusicSource;
    eng::Ref<eng::AudioSource> m_CueSource;
    std::shared_ptr<eng::AudioClip> m_TitleMusic;
    std::shared_ptr<eng::AudioClip> m_RunMusic;
    std::shared_ptr<eng::AudioClip> m_TapClip;
    std::shared_ptr<eng::AudioClip> m_FireballThrowClip;
    std::shared_ptr<eng::AudioClip> m_HitClip;
    std::shared_ptr<eng::AudioClip> m_BossFallClip;
    std::shared_ptr<eng::AudioClip> m_LoseClip;
    float m_MusicVolumeFull = 0.5f;    // music with nothing else sounding
    float m_MusicVolumeDucked = 0.2f;  // music under an effect
    float m_DuckSpeed = 4.0f;          // volume change per second towards the target

    // Run time.
    SoundSettings m_Settings;
    Music m_Music = Music::None;
    float m_MusicLevel = 0.5f;
    float m_CueEndTime = 0.0f;  // real time at which the last cue ends
    float m_LastTap = -1.0f, m_LastThrow = -1.0f, m_LastHit = -1.0f, m_LastOther = -1.0f;
    int m_LastFireballCount = 0;
    bool m_WasTitleClicked = false, m_WasResultClicked = false;
    bool m_IsBossFallPlayed = false, m_IsLosePlayed = false;
};
