#pragma once
// SaveData: the player's progress as SaveDataManager writes it to "savedata.json": the field names double as
// JSON keys, in declaration order, no spaces:
//   {"stage_id":3,"stage_clear_count":2,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0}],
//    "once":false,"isFirstClear":false}
// Reading tolerates missing keys (defaults stay) and extra ones (skipped).
#include "engine/core/TypeInfo.h"

#include <vector>

struct SaveData {
    MR_RECORD(SaveData)

    // Play counters of one stage.
    struct StageData {
        MR_RECORD(StageData)
        int stageId = 0;      // the stage
        int clear_count = 0;  // finished plays of this stage, won or lost; stops at the int limit
        int high_score = 0;   // highest score recorded for this stage
    };

    // Counters stop here instead of wrapping.
    static constexpr int COUNT_MAX = 2147483647;

    int stage_id = 0;                   // the stage to play next
    int stage_clear_count = 0;          // finished plays, won or lost; stops at COUNT_MAX
    std::vector<StageData> stage_data;  // one entry per finished stage, in the order of first finish
    bool once = false;                  // set by the game manager once isFirstClear is true
    bool isFirstClear = false;          // a play of the last stage has been finished, won or lost

    // Records one finished play of `stageId` (won or lost): counts it overall and for the stage (both
    // stopping at COUNT_MAX), sets isFirstClear when `stageId` is the last stage `stageMax`, and keeps
    // the higher of the stage's high score and `score`.
    void WriteStageClear(int stageId, int stageMax, int score);
    // The stage's clear_count, 0 when the stage has no entry.
    int GetClearCount(int stageId) const;
    // The stage's high_score, 0 when the stage has no entry.
    int GetHighScore(int stageId) const;

private:
    // The first entry of stage_data for `stageId`, or null.
    const StageData* GetStageDataFromStageId(int stageId) const;
    StageData* GetStageDataFromStageId(int stageId);
};
