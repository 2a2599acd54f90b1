#pragma once
// SEParam: the sound-effect settings asset ("Settings/SEParam"): an array of SEData indexed by SEType value,
// so slot 0 is None, slot 1 Win, etc.
//
//   {"type": "SEParam", "m_SoundEffects": [
//     {"m_Clip": null},                                                    // None
//     {"m_Clip": "Sounds/Win", "m_Volume": 0.9, "m_MaxPlayingCount": 1},   // Win
//     ...]}
#include "engine/audio/AudioClip.h"
#include "engine/resources/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Common::AudioManagment {

class SEParam : public eng::ScriptableObject {
    MR_TYPE(SEParam, eng::ScriptableObject)

    // The game's sound effects; the value is the index into the table.
    enum class SEType : int32_t { None = 0, Win = 1, Death = 2, MonsterEvolution = 3, MonsterIncrease = 4 };

    // How one sound effect plays.
    struct SEData {
        MR_RECORD(SEData)
        // The sound; a type without a clip is silent.
        const std::shared_ptr<eng::AudioClip>& Clip() const { return m_Clip; }
        // Volume scale of each play, 0 to 1.
        float Volume() const { return m_Volume; }
        // Cap on plays of this effect sounding together.
        int32_t MaxPlayingCount() const { return m_MaxPlayingCount; }

    private:
        std::shared_ptr<eng::AudioClip> m_Clip;
        float m_Volume = 1.0f;
        int32_t m_MaxPlayingCount = 1;
    };

    // The table, indexed by SEType.
    const std::vector<SEData>& SoundEffects() const { return m_SoundEffects; }

    // The entry of a type, or null (with the error "無効な番号です。SEType[...]" logged) when the type lies
    // outside the table.
    const SEData* GetData(SEType seType) const;

    // The member name of a type ("Win"), or its number when it is no member ("7").
    static std::string ToString(SEType seType);

private:
    std::vector<SEData> m_SoundEffects;
};

}  // namespace Common::AudioManagment
