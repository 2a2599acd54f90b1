#include "src/common/SaveDataReader.h"

#include "engine/serialize/Reflect.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// A whole number written with a fraction part of zero ("5.0") stands for that number.
void WholeNumberAsInteger(eng::Json& j) {
    if (!j.is_number_float()) return;
    const double d = j.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9.0e15) j = static_cast<int64_t>(d);
}

// The record's own numbers: those of the top object and of each stage entry (never deeper; a file may
// nest anything anywhere).
void WholeNumbersAsIntegers(eng::Json& doc) {
    for (auto& item : doc.items())
        WholeNumberAsInteger(item.value());
    auto list = doc.find("stage_data");
    if (list == doc.end() || !list->is_array()) return;
    for (eng::Json& entry : *list)
        if (entry.is_object())
            for (auto& item : entry.items())
                WholeNumberAsInteger(item.value());
}

void NotNegative(int& value, const std::string& where, std::vector<std::string>& problems) {
    if (value >= 0) return;
    problems.push_back(fmt::format("{}: {} is negative, counted as 0", where, value));
    value = 0;
}

}  // namespace

bool SaveDataReader::Read(std::string_view text, SaveData& out, std::vector<std::string>& problems,
                          std::string& error) {
    eng::Json doc;
    if (!eng::ParseJson(text, doc, error)) return false;
    if (!doc.is_object()) {
        error = std::string("expected an object, got ") + eng::JsonTypeName(doc);
        return false;
    }
    WholeNumbersAsIntegers(doc);

    // Field by field: a field that cannot be read is reported and keeps its default. The list of
    // stages is read entry by entry, so one bad entry does not cost the others.
    SaveData read{};
    eng::ReadContext ctx;
    SaveData::StaticType().ForEachField(&read, [&](const eng::FieldInfo& f, void* self) {
        if (f.name == "stage_data") return;
        auto it = doc.find(f.name);
        if (it == doc.end()) return;
        ctx.Push(f.name);
        f.read(self, *it, ctx);
        ctx.Pop();
    });
    if (auto list = doc.find("stage_data"); list != doc.end()) {
        ctx.Push("stage_data");
        if (!list->is_array()) {
            ctx.Error(std::string("expected an array, got ") + eng::JsonTypeName(*list));
        } else {
            for (size_t i = 0; i < list->size(); ++i) {
                ctx.Push(std::to_string(i));
                SaveData::StageData entry{};
                const size_t before = ctx.errors.size();
                eng::FieldTraits<SaveData::StageData>::Read((*list)[i], entry, ctx);
                // An entry that is not even an object names no stage; one with a bad field keeps the rest.
                if ((*list)[i].is_object() || ctx.errors.size() == before) read.stage_data.push_back(entry);
                ctx.Pop();
            }
        }
        ctx.Pop();
    }
    for (std::string& e : ctx.errors) {
        // The reader names the text as "<text>"; the caller names the file.
        if (e.rfind("<text>: ", 0) == 0) e.erase(0, 8);
        problems.push_back(std::move(e));
    }

    NotNegative(read.stage_id, "/stage_id", problems);
    NotNegative(read.stage_clear_count, "/stage_clear_count", problems);
    std::vector<SaveData::StageData> merged;
    std::unordered_map<int, size_t> byStage;
    for (size_t i = 0; i < read.stage_data.size(); ++i) {
        SaveData::StageData e = read.stage_data[i];
        const std::string where = fmt::format("/stage_data/{}", i);
        if (e.stageId < 1) {
            problems.push_back(fmt::format("{}/stageId: {} names no stage, entry dropped", where, e.stageId));
            continue;
        }
        NotNegative(e.clear_count, where + "/clear_count", problems);
        NotNegative(e.high_score, where + "/high_score", problems);
        auto [it, added] = byStage.emplace(e.stageId, merged.size());
        if (added) {
            merged.push_back(e);
            continue;
        }
        SaveData::StageData& kept = merged[it->second];
        problems.push_back(fmt::format("{}: a second entry of stage {}, merged keeping the larger counts",
                                       where, e.stageId));
        kept.clear_count = std::max(kept.clear_count, e.clear_count);
        kept.high_score = std::max(kept.high_score, e.high_score);
    }
    read.stage_data = std::move(merged);
    out = std::move(read);
    return true;
}
