/*
 * Updates and queries the per-stage counters of the save record. Reads and writes share one linear
 * search by stageId, and an entry comes into being only when its stage is first finished.
 */
#include "src/common/SaveData.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_RECORD(SaveData::StageData, stageId, clear_count, high_score)
MR_DEFINE_RECORD(SaveData, stage_id, stage_clear_count, stage_data, once, isFirstClear)

void SaveData::WriteStageClear(int stageId, int stageMax, int score) {
    if (stage_clear_count != COUNT_MAX) ++stage_clear_count;
    if (stageId == stageMax && !isFirstClear) isFirstClear = true;

    StageData* entry = GetStageDataFromStageId(stageId);
    if (!entry) {
        // The entry starts at zero and falls through to the updates below: a first finish scoring
        // 50 leaves clear_count 1 and high_score 50.
        StageData added;
        added.stageId = stageId;
        stage_data.push_back(added);
        // Taken after push_back, which may move the vector's storage.
        entry = &stage_data.back();
    }
    if (entry->clear_count != COUNT_MAX) ++entry->clear_count;
    if (entry->high_score < score) entry->high_score = score;
}

int SaveData::GetClearCount(int stageId) const {
    const StageData* entry = GetStageDataFromStageId(stageId);
    return entry ? entry->clear_count : 0;
}

int SaveData::GetHighScore(int stageId) const {
    const StageData* entry = GetStageDataFromStageId(stageId);
    return entry ? entry->high_score : 0;
}

const SaveData::StageData* SaveData::GetStageDataFromStageId(int stageId) const {
    for (const StageData& entry : stage_data)
        if (entry.stageId == stageId) return &entry;
    return nullptr;
}

SaveData::StageData* SaveData::GetStageDataFromStageId(int stageId) {
    return const_cast<StageData*>(static_cast<const SaveData*>(this)->GetStageDataFromStageId(stageId));
}
