#pragma once
// FuzzInputs: what each fuzz target does with one input. The targets (fuzz/save_reader.cpp,
// fuzz/table_loader.cpp, fuzz/scene_loader.cpp, fuzz/content_checker.cpp) call these with the fuzzer's bytes;
// the tests replay the inputs the fuzzers once failed on (tests/fixtures/fuzz/<target>/) through the same
// functions.
//
// Each function needs a running eng::Engine. Bad input must be refused with a message, never crash; when a
// result contradicts another way of reading the same input, a FuzzInputs::Broken is thrown (an escaping
// exception is a failure to the fuzzer and to the tests alike).
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/ContentCheck.h"
#include "engine/serialize/JsonUtility.h"
#include "engine/serialize/SceneFile.h"
#include "src/common/SaveData.h"
#include "src/common/SaveDataManager.h"
#include "src/common/SaveDataReader.h"
#include "src/tables/DataTableContentCheck.h"
#include "src/tables/DataTableImport.h"
#include "src/tables/DataTableLimits.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class FuzzInputs {
public:
    // An invariant that one input broke.
    class Broken : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    // The name of the file the scene loader's input is read as, in messages.
    static constexpr const char* SCENE_INPUT_FILE = "Fuzz/Input.json";

    // save_reader: `text` as a save file. The record mapping reads it (a record it accepts must write and
    // read back unchanged) and the lenient reader reads it (the same record when the mapping accepts it,
    // unless it says what it mended), then `manager` loads it from the save path of the running engine:
    // the lenient reader's record, or a fresh one, with the file kept aside whenever it was not used as
    // it was; saving afterwards writes exactly that record.
    static void ReadSave(std::string_view text, Common::SaveManagment::SaveDataManager& manager) {
        using Common::SaveManagment::SaveDataManager;
        SaveData parsed;
        const bool readable =
            TryRead(text, parsed) && text.size() <= static_cast<size_t>(SaveDataManager::MAX_FILE_SIZE);
        if (readable) {
            const std::string written = eng::JsonUtility::ToJson(parsed);
            SaveData again;
            if (!TryRead(written, again) || eng::JsonUtility::ToJson(again) != written)
                throw Broken("a written save record does not read back the same: " + written);
            again.WriteStageClear(again.stage_id, again.stage_id, INT_MAX);
            (void)again.GetClearCount(again.stage_id);
        }

        // The lenient reader keeps what it can: everything the strict mapping accepts, unchanged unless it
        // had to mend something (and then it says so).
        SaveData lenient;
        std::vector<std::string> mended;
        std::string error;
        const bool usable = !text.empty() &&
                            text.size() <= static_cast<size_t>(SaveDataManager::MAX_FILE_SIZE) &&
                            SaveDataReader::Read(text, lenient, mended, error);
        if (readable && !usable) throw Broken("the lenient reader refused a record the mapping reads");
        if (readable && mended.empty() &&
            eng::JsonUtility::ToJson(lenient) != eng::JsonUtility::ToJson(parsed))
            throw Broken("the lenient reader changed a record without saying so");

        const std::string path = SaveDataManager::GetSavePath();
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        auto keptAside = [&] {
            int n = 0;
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().filename().string().rfind("savedata.json.bad", 0) == 0) ++n;
            return n;
        };
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind("savedata.json.bad", 0) == 0)
                std::filesystem::remove_all(e.path());
        WriteFile(path, text);
        manager.LoadSaveData();
        if (!manager.IsLoaded() || manager.IsLoading()) throw Broken("the load did not finish");
        const std::string expected = eng::JsonUtility::ToJson(usable ? lenient : SaveData{});
        if (manager.IsNewData() == usable || eng::JsonUtility::ToJson(manager.SaveData()) != expected)
            throw Broken("the manager read another record than the lenient reader: " + expected);
        if (((!usable && !text.empty()) || !mended.empty()) && keptAside() != 1)
            throw Broken("an unusable or mended save file was not kept aside once");
        if (!manager.SaveCurrentProgress()) throw Broken("saving after a load failed");
        if (ReadFile(path) != expected) throw Broken("the saved file is not the record in memory");
    }

    // table_loader: `text` as each of the three data tables, written into `storeDir` (a folder the running
    // engine's store mounts). The content checker reads them, the table components load them, and the level
    // curves are built and queried; a table loads complete exactly when the record mapping accepts it, and
    // the checker reports exactly the tables it rejects.
    static void LoadTables(std::string_view text, const std::string& storeDir) {
        using Table = DataTableImport::Table;
        std::filesystem::create_directories(storeDir + "/" + DataTableImport::DATA_TABLE_PATH);
        for (int t = 0; t < DataTableImport::TABLE_COUNT; ++t)
            WriteFile(storeDir + "/" + DataTableImport::GetResourcePath(static_cast<Table>(t)) + ".json",
                      text);
        eng::Resources::store().ClearCache();

        StageDataTable::Table stageRows;
        StageSettingsDataTable::Table settingsRows;
        PlayerLevelDataTable::Table levelRows;
        const bool stageOk = TryRead(text, stageRows);
        const bool settingsOk = TryRead(text, settingsRows);
        const bool levelOk = TryRead(text, levelRows);

        eng::ContentReport report;
        DataTableContentCheck::Check(report);
        for (int t = 0; t < DataTableImport::TABLE_COUNT; ++t) {
            const bool ok = t == static_cast<int>(Table::Stage)           ? stageOk
                            : t == static_cast<int>(Table::StageSettings) ? settingsOk
                                                                          : levelOk;
            const std::string file = DataTableImport::GetResourcePath(static_cast<Table>(t)) + ".json: ";
            bool reported = false;
            for (const std::string& problem : report.problems)
                if (problem.rfind(file, 0) == 0) reported = true;
            if (!ok && !reported) throw Broken("the content check did not report the unreadable " + file);
        }

        if (levelOk) QueryCurves(PlayerLevelDataTable::BuildDataList(levelRows.Elements));

        eng::GameObject* host = eng::GameObject::Create("DataTables");
        auto* stage = host->AddComponent<StageDataTable>();
        auto* settings = host->AddComponent<StageSettingsDataTable>();
        auto* level = host->AddComponent<PlayerLevelDataTable>();
        eng::Engine::Get().RunFrames(1);
        if (stage->IsLoadComplete() != stageOk || settings->IsLoadComplete() != settingsOk ||
            level->IsLoadComplete() != levelOk)
            throw Broken("a table component's load disagrees with the record mapping");
        if (stageOk) {
            const std::vector<StageDataTable::Data>* rows = nullptr;
            for (int id : {stage->MinStageId(), stage->MaxStageId(), 0, INT_MIN, INT_MAX})
                if (stage->TryGetDataListFromStageId(id, rows) == rows->empty())
                    throw Broken("a stage's row list disagrees with its result");
        }
        if (settingsOk) {
            StageSettingsDataTable::Data row;
            settings->TryGetFirstDataFromStageId(settings->MaxStageId(), row);
        }
        if (levelOk) QueryCurves(level->DataList());
        eng::World::Get().DestroyImmediate(host);
    }

    // scene_loader: `text` as a template and as a settings asset of the running engine's store (which it
    // may refer to by path). Either builds, or it is refused with at least one message; nothing it built
    // stays behind.
    static void BuildContent(std::string_view text) {
        const std::string input(text);
        std::vector<std::string> errors;
        eng::GameObject* root = eng::SceneFile::BuildTemplate(input, SCENE_INPUT_FILE, errors);
        if ((root != nullptr) == !errors.empty())
            throw Broken("a template built with errors, or failed without");
        if (root) eng::World::Get().DestroyImmediate(root);

        errors.clear();
        eng::Object* settings = eng::SceneFile::BuildSettings(input, SCENE_INPUT_FILE,
                                                              eng::ScriptableObject::StaticType(), errors);
        if ((settings != nullptr) == !errors.empty())
            throw Broken("a settings asset built with errors, or failed without");
        delete settings;
    }

    // The line that separates the three tables in a content_checker input.
    static constexpr std::string_view TABLE_SEPARATOR = "\n----\n";

    // content_checker: `text` split at TABLE_SEPARATOR into the stage, settings and level tables (in that
    // order; a part left out keeps the built-in table), written into `storeDir`, which the running
    // engine's store mounts over the built-in store. The whole content checker runs over that store:
    // every table the record mapping refuses is reported, and the report grows with the rows, never
    // with the size of the numbers in them.
    static void CheckStore(std::string_view text, const std::string& storeDir) {
        using Table = DataTableImport::Table;
        const Table order[] = {Table::Stage, Table::StageSettings, Table::PlayerLevel};
        std::vector<std::string_view> parts;
        for (size_t start = 0; parts.size() < 3;) {
            const size_t at = text.find(TABLE_SEPARATOR, start);
            parts.push_back(
                text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
            if (at == std::string_view::npos) break;
            start = at + TABLE_SEPARATOR.size();
        }
        std::filesystem::remove_all(storeDir + "/" + DataTableImport::DATA_TABLE_PATH);
        std::filesystem::create_directories(storeDir + "/" + DataTableImport::DATA_TABLE_PATH);
        for (size_t i = 0; i < parts.size(); ++i)
            WriteFile(storeDir + "/" + DataTableImport::GetResourcePath(order[i]) + ".json", parts[i]);
        eng::Resources::store().ClearCache();

        bool readable[3] = {true, true, true};
        if (parts.size() > 0) {
            StageDataTable::Table rows;
            readable[0] = TryRead(parts[0], rows);
        }
        if (parts.size() > 1) {
            StageSettingsDataTable::Table rows;
            readable[1] = TryRead(parts[1], rows);
        }
        if (parts.size() > 2) {
            PlayerLevelDataTable::Table rows;
            readable[2] = TryRead(parts[2], rows);
        }
        const eng::ContentReport report = eng::ContentCheck::Run();
        // The fonts and textures the check loaded go now, while their libraries are up (not at exit).
        eng::Resources::store().ClearCache();
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string file = DataTableImport::GetResourcePath(order[i]) + ".json: ";
            bool reported = false;
            for (const std::string& problem : report.problems)
                if (problem.rfind(file, 0) == 0) reported = true;
            if (!readable[i] && !reported)
                throw Broken("the content check did not report the unreadable " + file);
        }
        // Rows per table are bounded by the limits, and so must the report be (a problem per row and kind
        // at most, one per gap in the ids), plus what the rest of the store gives.
        if (report.problems.size() > 8 * static_cast<size_t>(DataTableLimits::MAX_STAGE_ROWS))
            throw Broken("the content check reported " + std::to_string(report.problems.size()) +
                         " problems");
    }

private:
    template <class T>
    static bool TryRead(std::string_view text, T& out) {
        try {
            out = eng::JsonUtility::FromJson<T>(text);
            return true;
        } catch (const eng::JsonError&) {
            return false;
        }
    }

    static void QueryCurves(const std::vector<PlayerLevelDataTable::Data>& curves) {
        for (const PlayerLevelDataTable::Data& curve : curves) {
            for (int exp : {INT_MIN, -1, 0, 1, curve.MinExp, curve.MaxExp, INT_MAX})
                (void)curve.GetStep(exp);
            for (int step : {INT_MIN, 0, curve.MinStep, curve.MaxStep, INT_MAX})
                (void)curve.GetExp(step);
            for (const PlayerLevelDataTable::Data::ExpData& e : curve.ExpDataList)
                (void)curve.GetExp(e.Step);
        }
    }

    static void WriteFile(const std::string& path, std::string_view text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) throw Broken("cannot write the input to " + path);
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
