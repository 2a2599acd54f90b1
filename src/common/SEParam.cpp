/*
 * Looks up sound settings by using the enum's number as the table index, and turns that number
 * into text for the error log.
 */
#include "src/common/SEParam.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

namespace Common::AudioManagment {

MR_DEFINE_RECORD(SEParam::SEData, m_Clip, m_Volume, m_MaxPlayingCount)
MR_DEFINE_TYPE(SEParam, m_SoundEffects)

const SEParam::SEData* SEParam::GetData(SEType seType) const {
    // The signed 64-bit index lets negative values be rejected too. With three entries, Death (2)
    // is found, while MonsterEvolution (3) is logged and gives null.
    auto index = static_cast<int64_t>(seType);
    if (index >= 0 && index < static_cast<int64_t>(m_SoundEffects.size()))
        return &m_SoundEffects[static_cast<size_t>(index)];
    eng::Log::Error("無効な番号です。SEType[{}]", ToString(seType));
    return nullptr;
}

std::string SEParam::ToString(SEType seType) {
    switch (seType) {
        case SEType::None:
            return "None";
        case SEType::Win:
            return "Win";
        case SEType::Death:
            return "Death";
        case SEType::MonsterEvolution:
            return "MonsterEvolution";
        case SEType::MonsterIncrease:
            return "MonsterIncrease";
    }
    return std::to_string(static_cast<int32_t>(seType));
}

}  // namespace Common::AudioManagment
