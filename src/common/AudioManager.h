#pragma once
// AudioManager: the one place that plays sound effects. An SEType's row in SEParam gives the clip, its volume
// and a cap on simultaneous plays (a play over the cap is skipped). Plays without a position share the
// manager's own source; positioned plays get a temporary source placed there.
//
// Plays are tracked against real time, not game time, so a paused or slowed game does not keep a play counted
// longer than its clip lasts.
//
//   if (auto* audio = AudioManager::Instance()) audio->PlaySE(SEParam::SEType::Win);
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "src/common/SingletonComponent.h"
#include "src/common/SEParam.h"

#include <memory>
#include <optional>
#include <vector>

namespace Common::AudioManagment {

class AudioManager : public SingletonComponent<AudioManager> {
    MR_TYPE(AudioManager, SingletonComponent<AudioManager>)

    // One sound started, kept for the overlap limit.
    struct PlayData {
        bool IsPlaying = false;
        SEParam::SEType SEType = SEParam::SEType::None;
        float EndTime = 0.0f;  // real time since start at which the sound will have finished
    };

    AudioManager() = default;

    // Plays one sound of the type: on the manager's audio source, or at `position` (world) on a temporary
    // source. Nothing plays for a type outside the table (an error is logged), without a clip, at its
    // overlap limit, or when the manager has no audio source.
    void PlaySE(SEParam::SEType seType, std::optional<eng::Vector3> position = std::nullopt);

    // Ends the records of the sounds that have finished.
    void Update() override;

    // The play records: they only move between playing and not playing, so the list keeps the largest
    // number of sounds that were ever playing at once.
    const std::vector<PlayData>& PlayDataList() const { return m_PlayDataList; }

private:
    std::shared_ptr<SEParam> m_SEParam;
    eng::Ref<eng::AudioSource> m_AudioSource;
    std::vector<PlayData> m_PlayDataList;
};

}  // namespace Common::AudioManagment
