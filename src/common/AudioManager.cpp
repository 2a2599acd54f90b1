/*
 * Plays sound effects while limiting how many of each type sound at once. PlaySE counts the
 * running records of the type, starts the clip and books a record with its expected end; Update
 * frees records whose end has passed. Records are reused, so the list grows only when all are
 * taken.
 */
#include "src/common/AudioManager.h"

#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>

namespace Common::AudioManagment {

MR_DEFINE_TYPE(AudioManager, m_SEParam, m_AudioSource)

void AudioManager::PlaySE(SEParam::SEType seType, std::optional<eng::Vector3> position) {
    if (!m_SEParam) return;
    const SEParam::SEData* data = m_SEParam->GetData(seType);
    if (!data || !data->Clip()) return;

    auto playing = std::count_if(m_PlayDataList.begin(), m_PlayDataList.end(),
                                 [&](const PlayData& p) { return p.IsPlaying && p.SEType == seType; });
    // With a maximum of 3, a fourth request is dropped, not queued. A sound that has ended still
    // counts until the next Update.
    if (playing >= data->MaxPlayingCount()) return;

    if (position) {
        eng::AudioSource::PlayClipAtPoint(data->Clip(), *position, data->Volume());
    } else {
        // Without its source the manager cannot sound; the play is not counted.
        if (!m_AudioSource) return;
        m_AudioSource->PlayOneShot(data->Clip(), data->Volume());
    }

    auto free = std::find_if(m_PlayDataList.begin(), m_PlayDataList.end(),
                             [](const PlayData& p) { return !p.IsPlaying; });
    PlayData& record = free != m_PlayDataList.end() ? *free : m_PlayDataList.emplace_back();
    record.IsPlaying = true;
    record.SEType = seType;
    // Must use the same clock as Update, which compares against this value.
    record.EndTime = eng::Time::realtimeSinceStartup() + data->Clip()->length();
}

void AudioManager::Update() {
    float now = eng::Time::realtimeSinceStartup();
    for (auto it = m_PlayDataList.rbegin(); it != m_PlayDataList.rend(); ++it)
        if (it->IsPlaying && it->EndTime <= now) it->IsPlaying = false;
}

}  // namespace Common::AudioManagment
