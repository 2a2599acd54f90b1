#pragma once
// AudioManager: plays the game's sound effects. Each SEType is looked up in the SEParam table, which gives
// its clip, volume and how many plays of it may sound at once; a play over that limit is dropped. Plays
// without a position overlap on the manager's own audio source; plays with a position go to a temporary
// source at that point.
//
// The overlap bookkeeping runs on real time since start, so pausing or slowing the game's clock does not
// lengthen it: each play keeps a record that ends when its clip has finished.
//
//   if (auto* audio = AudioManager::Instance()) audio->PlaySE(SEParam::SEType::Win);
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "src/boot/SingletonComponent.h"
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
