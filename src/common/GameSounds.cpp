/*
 * Polls the game manager, the screens, the fireballs and the boss once per frame and turns what
 * changed since the previous frame into sound. LateUpdate picks the tune, lets the watchers start
 * cues through PlayCue, then moves the music volume. PlayCue records when the latest cue will end,
 * and that time, together with AudioManager's play records, decides whether the music is turned
 * down.
 */
#include "src/common/GameSounds.h"

#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Boss.h"
#include "src/combat/FireballGenerator.h"
#include "src/common/AudioManager.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/ui/UIResult.h"
#include "src/ui/UITitle.h"

#include <algorithm>

MR_DEFINE_TYPE(GameSounds, m_MusicSource, m_CueSource, m_TitleMusic, m_RunMusic, m_TapClip, m_FireballThrowClip,
               m_HitClip, m_BossFallClip, m_LoseClip, m_MusicVolumeFull, m_MusicVolumeDucked, m_DuckSpeed)

namespace {
using State = GameManager::GameState;
// Shortest time between two plays of one cue: a crowd throwing together makes one whoosh, not a wall.
constexpr float THROW_INTERVAL = 0.18f;
constexpr float HIT_INTERVAL = 0.12f;
constexpr float TAP_INTERVAL = 0.05f;
}  // namespace

void GameSounds::Awake() {
    SingletonComponent<GameSounds>::Awake();
    m_Settings = SoundSettings::Load(SoundSettings::DefaultPath());
    m_Settings.Apply();
    m_MusicLevel = m_MusicVolumeFull;
}

void GameSounds::SetSoundOn(bool isOn) {
    m_Settings.isSoundOn = isOn;
    m_Settings.Apply();
    m_Settings.Save(SoundSettings::DefaultPath());
}

void GameSounds::PlayTap() {
    PlayCue(m_TapClip, 0.8f, TAP_INTERVAL, m_LastTap);
}

float GameSounds::MusicVolume() const {
    return m_MusicLevel;
}

void GameSounds::PlayCue(const std::shared_ptr<eng::AudioClip>& clip, float volume, float minInterval,
                         float& lastTime) {
    eng::AudioSource* source = m_CueSource.get();
    if (!clip || !source) return;
    const float now = eng::Time::realtimeSinceStartup();
    // A negative lastTime means the cue has not played yet. Skipped requests leave lastTime alone,
    // so with 0.18 a throw at 10.0 blocks one at 10.1 but not one at 10.2.
    if (lastTime >= 0.0f && now - lastTime < minInterval) return;
    lastTime = now;
    source->PlayOneShot(clip, volume);
    // The maximum keeps a short click from cutting the ducking of a longer cue that is still
    // sounding.
    m_CueEndTime = std::max(m_CueEndTime, now + clip->length());
}

bool GameSounds::IsEffectSounding() const {
    if (eng::Time::realtimeSinceStartup() < m_CueEndTime) return true;
    if (const auto* audio = Common::AudioManagment::AudioManager::Instance())
        for (const auto& play : audio->PlayDataList())
            if (play.IsPlaying) return true;
    return false;
}

void GameSounds::ChooseMusic() {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const State state = gm->CurrentState();
    Music want = Music::None;
    // These range tests depend on the numeric order of GameState. The run range goes first because
    // the title test has no upper bound.
    if (state >= State::Game && state <= State::ResultStagingWait) want = Music::Run;
    else if (state >= State::FadeIn) want = Music::Title;
    // Acting only on a change keeps the tune from restarting every frame.
    if (want == m_Music) return;
    m_Music = want;
    eng::AudioSource* source = m_MusicSource.get();
    if (!source) return;
    const std::shared_ptr<eng::AudioClip>& clip = want == Music::Run ? m_RunMusic : m_TitleMusic;
    if (want == Music::None || !clip) {
        source->Stop();
        return;
    }
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetVolume(m_MusicLevel);
    source->Play();
}

void GameSounds::WatchButtons() {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const UITitle* title = gm->UiTitle();
    const bool titleClicked = title && title->IsClicked();
    // Clicks only on the change from not clicked to clicked, since the flag may stay set for many
    // frames.
    if (titleClicked && !m_WasTitleClicked) PlayTap();
    m_WasTitleClicked = titleClicked;
    const UIResult* result = gm->UiResult();
    const bool resultClicked = result && result->IsClicked();
    if (resultClicked && !m_WasResultClicked) PlayTap();
    m_WasResultClicked = resultClicked;
    if (!m_IsLosePlayed && gm->CurrentState() >= State::Result && gm->CurrentState() <= State::ResultWait &&
        !gm->IsPlayerGoalWin()) {
        m_IsLosePlayed = true;
        PlayCue(m_LoseClip, 0.9f, 0.0f, m_LastOther);
    }
}

void GameSounds::WatchFight() {
    if (const FireballGenerator* fireballs = FireballGenerator::Instance()) {
        const int count = fireballs->ActiveFireballCount();
        // Compares net counts, so a rise from 3 to 5 in one frame gives a single whoosh.
        if (count > m_LastFireballCount) PlayCue(m_FireballThrowClip, 0.55f, THROW_INTERVAL, m_LastThrow);
        if (count < m_LastFireballCount) PlayCue(m_HitClip, 0.7f, HIT_INTERVAL, m_LastHit);
        m_LastFireballCount = count;
    }
    const GameManager* gm = GameManager::Instance();
    const StageManager* stage = gm ? gm->Stage() : nullptr;
    const Boss* boss = stage ? stage->GetBoss() : nullptr;
    if (boss && !m_IsBossFallPlayed && (boss->CurrentState() == Boss::ActionState::LoseInit || boss->CurrentState() == Boss::ActionState::Lose)) {
        m_IsBossFallPlayed = true;
        PlayCue(m_BossFallClip, 1.0f, 0.0f, m_LastOther);
    }
}

void GameSounds::LateUpdate() {
    ChooseMusic();
    WatchButtons();
    WatchFight();
    // Read after the watchers, so a cue started this frame already lowers the music.
    const float target = IsEffectSounding() ? m_MusicVolumeDucked : m_MusicVolumeFull;
    const float step = m_DuckSpeed * eng::Time::unscaledDeltaTime();
    // The clamp stops the level at the target instead of swinging around it. With the default
    // values, going from 0.5 to 0.2 at 4 per second takes 0.075 seconds, in unscaled time.
    m_MusicLevel = m_MusicLevel < target ? std::min(target, m_MusicLevel + step) : std::max(target, m_MusicLevel - step);
    if (eng::AudioSource* source = m_MusicSource.get()) source->SetVolume(m_MusicLevel);
}
