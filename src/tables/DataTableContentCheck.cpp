/*
 * Checks the stage, stage settings and player level tables as content, adding a line of text to
 * the report for each broken rule. Check loads the three tables independently, so one that cannot
 * be read does not hide problems in the others. It then tests the stage rows one by one, compares
 * them across stages and with the settings, and last looks for negative experience and for monster
 * types without levels.
 */
#include "src/tables/DataTableContentCheck.h"

#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/JsonUtility.h"
#include "src/common/GameDefine.h"
#include "src/tables/DataTableImport.h"
#include "src/tables/DataTableLimits.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Registers the check while the program's static objects are initialised; the constant exists to
// give that call a place to run.
const bool s_Registered = [] {
    eng::ContentCheck::RegisterCheck("data tables", &DataTableContentCheck::Check);
    return true;
}();

// Loads and parses one table; false (with the problem reported) when it cannot be read.
template <class TRecord>
bool Load(DataTableImport::Table table, TRecord& out, std::string& file, eng::ContentReport& report) {
    const std::string path = DataTableImport::GetResourcePath(table);
    file = eng::Resources::store().ResolveFile(path, eng::TextAsset::StaticType());
    if (file.empty()) file = path;
    // Counted before the load, so a file that fails still counts as checked.
    ++report.filesChecked;
    std::string error;
    auto text = std::dynamic_pointer_cast<eng::TextAsset>(
        eng::Resources::LoadAsset(path, eng::TextAsset::StaticType(), &error));
    if (!text) {
        report.problems.push_back(file + ": the data table cannot be loaded: " + error);
        return false;
    }
    // The size is tested before parsing, so an oversized file never reaches the parser; a file of
    // exactly the limit passes.
    if (text->text().size() > DataTableLimits::MAX_TABLE_BYTES) {
        report.problems.push_back(fmt::format("{}: the file is {} bytes, more than the limit of {}", file,
                                              text->text().size(), DataTableLimits::MAX_TABLE_BYTES));
        return false;
    }
    try {
        // Assigned only after a successful parse, so a table that fails stays empty.
        out = eng::JsonUtility::FromJson<TRecord>(text->text());
    } catch (const eng::JsonError& e) {
        std::string why = e.what();
        // The file name already stands in front of the message, so the parser's placeholder goes.
        // Its 8 characters are erased and the search resumes at the same place, where the rest has
        // moved up.
        for (size_t at = why.find("<text>: "); at != std::string::npos; at = why.find("<text>: ", at))
            why.erase(at, 8);
        report.problems.push_back(file + ": " + why);
        return false;
    }
    return true;
}

// A table value as the game reads it where it needs an integer: truncated toward zero, saturating at the
// int range (a plain conversion of a larger value is undefined).
int Truncate(float v) {
    if (std::isnan(v)) return 0;
    // As a float, 2147483647 rounds up to 2147483648, the first value past the int range, hence
    // >=; the next float below, 2147483520, still converts.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void CheckStageRows(const std::vector<StageDataTable::Data>& rows, const std::string& file,
                    eng::ContentReport& report) {
    using Kind = GameDefine::ObjectType;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StageDataTable::Data& row = rows[i];
        auto problem = [&](const std::string& what) {
            report.problems.push_back(
                fmt::format("{}: /Elements/{} (stage {}): {}", file, i, row.StageId, what));
        };
        if (row.StageId < 1) problem("StageId must be 1 or more");
        if (row.ObjectType < GameDefine::ToInt(Kind::Start) ||
            row.ObjectType > GameDefine::ToInt(Kind::Enemy))
            problem(fmt::format("ObjectType {} names no kind of object (1 to 8)", row.ObjectType));
        if (row.Timing < 0.0f) problem("Timing must not be negative");
        const auto kind = static_cast<Kind>(row.ObjectType);
        const bool panel = kind == Kind::AttributePanel || kind == Kind::ExperiencePointPanel ||
                           kind == Kind::RiseAndFallPanel;
        // Negating the comparison also catches NaN, which a test for Value1 <= 0 would let
        // through.
        if (panel && !(row.Value1 > 0.0f)) problem("a panel needs a width (Value1) above 0");
        if (kind == Kind::AttributePanel && Truncate(row.Value2) != 1 && Truncate(row.Value2) != 2)
            problem("an attribute panel's Value2 must be 1 (Fire) or 2 (Water)");
        if (kind == Kind::ExperiencePointPanel || kind == Kind::RiseAndFallPanel) {
            const int op = Truncate(row.Value2);
            if (op < 1 || op > 4) problem(fmt::format("operator type (Value2) {} is not 1 to 4", op));
            // The divisor is tested as the game reads it: 0.5 truncates to 0 and is reported, and
            // so is NaN.
            if (op == 4 && Truncate(row.Value3) == 0) problem("a panel divides by 0");
        }
        if ((kind == Kind::MonsterGate || kind == Kind::SprayGate) && Truncate(row.Value1) < 1)
            problem("a gate's choice (Value1) counts from 1");
    }
}

}  // namespace

void DataTableContentCheck::Check(eng::ContentReport& report) {
    using Table = DataTableImport::Table;
    std::string stageFile, settingsFile, levelFile;
    StageDataTable::Table stages;
    StageSettingsDataTable::Table settings;
    PlayerLevelDataTable::Table levels;
    const bool haveStages = Load(Table::Stage, stages, stageFile, report);
    const bool haveSettings = Load(Table::StageSettings, settings, settingsFile, report);
    const bool haveLevels = Load(Table::PlayerLevel, levels, levelFile, report);

    if (haveStages) {
        CheckStageRows(stages.Elements, stageFile, report);
        // One pass over the rows: rows and goals per stage id (ids are bounded by the table's limits).
        int maxStage = 0;
        for (const auto& row : stages.Elements)
            maxStage = std::max(maxStage, row.StageId);
        if (maxStage < 1) report.problems.push_back(stageFile + ": the table has no stage");
        // One slot more than the highest id lets an id index directly, with slot 0 idle. A table
        // with no id above 0 gets a single slot, and the loop over the ids does nothing.
        std::vector<int> rowsOf(static_cast<size_t>(std::max(maxStage, 0)) + 1, 0);
        std::vector<int> goalsOf(rowsOf.size(), 0);
        std::vector<bool> settingsOf(rowsOf.size(), false);
        for (const auto& row : stages.Elements) {
            // CheckStageRows has already reported these rows, and a negative id would index
            // outside the vectors.
            if (row.StageId < 1) continue;
            ++rowsOf[static_cast<size_t>(row.StageId)];
            if (row.ObjectType == GameDefine::ToInt(GameDefine::ObjectType::Goal))
                ++goalsOf[static_cast<size_t>(row.StageId)];
        }
        // Settings for stages past the last one are passed over without a problem; their ids have
        // no slot in settingsOf.
        for (const auto& s : settings.Elements)
            if (s.StageId >= 1 && s.StageId <= maxStage) settingsOf[static_cast<size_t>(s.StageId)] = true;
        for (int id = 1; id <= maxStage; ++id) {
            const size_t at = static_cast<size_t>(id);
            if (rowsOf[at] == 0) {
                // A gap is reported once, however many ids it spans.
                int last = id;
                // With rows for stages 1, 2 and 6, id 3 moves last to 5 and the text reads "stage
                // 3 has no rows, nor have stages 4 to 5". The highest stage has a row by
                // definition, so a gap always ends before it.
                while (last + 1 <= maxStage && rowsOf[static_cast<size_t>(last) + 1] == 0)
                    ++last;
                const std::string rest = last == id ? std::string()
                                         : last == id + 1
                                             ? fmt::format(", nor has stage {}", last)
                                             : fmt::format(", nor have stages {} to {}", id + 1, last);
                report.problems.push_back(fmt::format("{}: stage {} has no rows{} (stages run 1 to {})",
                                                      stageFile, id, rest, maxStage));
                // The loop's own step then moves past the gap, so its stages get no goal or
                // settings problems on top.
                id = last;
                continue;
            }
            // Catches a missing goal as well as a duplicate one.
            if (goalsOf[at] != 1)
                report.problems.push_back(
                    fmt::format("{}: stage {} has {} goal rows, not 1", stageFile, id, goalsOf[at]));
            // Without haveSettings, one unreadable settings file would be reported again for each
            // stage that has rows.
            if (haveSettings && !settingsOf[at])
                report.problems.push_back(fmt::format("{}: stage {} has no settings row", settingsFile, id));
        }
    }

    if (haveLevels) {
        for (size_t i = 0; i < levels.Elements.size(); ++i)
            if (levels.Elements[i].ExperiencePoint < 0)
                report.problems.push_back(
                    fmt::format("{}: /Elements/{}: ExperiencePoint must not be negative", levelFile, i));
        const auto curves = PlayerLevelDataTable::BuildDataList(levels.Elements);
        // Runs from Egg up to but not including Max, the end marker; a missing type is reported by
        // its number.
        for (int type = GameDefine::ToInt(GameDefine::PlayerMonsterType::Egg);
             type < GameDefine::ToInt(GameDefine::PlayerMonsterType::Max); ++type) {
            const bool found =
                std::any_of(curves.begin(), curves.end(), [&](const PlayerLevelDataTable::Data& d) {
                    return GameDefine::ToInt(d.MonsterType) == type;
                });
            if (!found)
                report.problems.push_back(
                    fmt::format("{}: monster type {} has no level rows", levelFile, type));
        }
    }
}
