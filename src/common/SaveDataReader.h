#pragma once
// SaveDataReader: reads a save record as far as it can be read. A file that is not a JSON object gives
// nothing; otherwise every field that can be used is kept and every one that cannot takes its default:
//   - a field of the wrong type (or out of range) keeps its default, with a problem naming it;
//   - a whole number written as 5.0 is read as 5;
//   - negative counters become 0, stage entries without a stage (id below 1) are dropped, and several
//     entries of one stage are merged into one that keeps the larger counts.
// Every change from what the file said is listed in `problems`, so the caller can keep the file aside.
#include "src/common/SaveData.h"

#include <string>
#include <string_view>
#include <vector>

class SaveDataReader {
public:
    SaveDataReader() = delete;

    // Reads `text` into `out`. False (with `error` set) when the text is no record at all (not JSON, or
    // not a JSON object); true otherwise, with what had to be left out or mended in `problems`.
    static bool Read(std::string_view text, SaveData& out, std::vector<std::string>& problems,
                     std::string& error);
};
