// Bad input to the game: save files that are huge, deep, not text or read-only, saves that fail on a full
// disk or a blocked path, the game killed in the middle of saving, data tables that are malformed, of the
// wrong shape or full of extreme values, and the inputs the fuzzers once failed on
// (tests/fixtures/fuzz/<target>/). Nothing crashes, nothing the player had is lost, and every refusal
// names the file and the field.
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/JsonUtility.h"
#include "fuzz/FuzzInputs.h"
#include "src/common/SaveData.h"
#include "src/common/SaveDataManager.h"
#include "src/stage/StageManager.h"
#include "src/tables/DataTableContentCheck.h"
#include "src/tables/DataTableImport.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/units/PlayerGroup.h"
#include "tests/EngineFixture.h"
#include "tests/game/CourseStageConfig.h"
#include "tests/game/GameTestHelpers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Common::SaveManagment::SaveDataManager;
using testing::HasSubstr;

namespace {

// Reads in binary, so zero bytes and line ends come back unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file. The stream closes when the function returns, so the text has left its
// buffer before the code under test opens the file.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Two stages cleared once each, which agrees with a stage_clear_count of 2. Clearing stage 3 as
// well makes it 3, the number the save tests look for afterwards.
const std::string kValidSave =
    R"({"stage_id":3,"stage_clear_count":2,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0},)"
    R"({"stageId":2,"clear_count":1,"high_score":0}],"once":false,"isFirstClear":false})";

class BadSaveTest : public test::EngineTest {
public:
    // Each call adds another manager to the scene. Tests that loop run a frame at the end of each
    // round so that the duplicates are gone before the next one.
    SaveDataManager* NewManager() {
        return eng::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    }
    std::string Dir() const { return engine->persistentDataPath; }
    std::string SavePath() const { return Dir() + "/savedata.json"; }
    std::string BadPath() const { return SavePath() + ".bad"; }
    std::string TempPath() const { return SavePath() + ".tmp"; }
};

// ---------------------------------------------------------------------------------------------------
// Reading

TEST_F(BadSaveTest, HugeDeepAndNonTextFilesAreKeptAsideWithOneShortWarning) {
    // 200000 wrong elements in one array: a reader that warned about each would flood the log, and
    // the test allows one short entry.
    std::string manyWrong = R"({"stage_data":[)";
    for (int i = 0; i < 200000; ++i)
        manyWrong += i ? ",7" : "7";
    manyWrong += "]}";
    // Each case needs its own reason in the warning. The oversized file is a valid record followed
    // by 5 MiB of spaces, which JSON permits, so only its size can be the ground for refusal. The
    // 500000 nested brackets would exhaust the stack of a reader that calls itself for each level.
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
        bool partly = false;  // a record with unusable parts: the rest is used, a copy is kept aside
    } cases[] = {
        {"a huge array of the wrong kind", manyWrong, "/stage_data/0: expected an object, got an integer",
         true},
        {"nesting deeper than any stack",
         R"({"stage_data":)" + std::string(500000, '[') + std::string(500000, ']') + "}",
         "/stage_data/0: expected an object, got an array", true},
        {"zero bytes only, as a power cut can leave a file", std::string(4096, '\0'),
         "does not hold a save record: invalid JSON at byte 1"},
        {"more than a save file can be", kValidSave + std::string(5 << 20, ' '),
         "is too large for a save file"},
        {"text that is not UTF-8", "{\"stage_\xff\xfe\":1}", "ill-formed UTF-8"},
        {"a number beyond a double", R"({"stage_id":1e999})", "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy left by the previous case could otherwise pass for this one's.
        fs::remove(BadPath());
        WriteText(SavePath(), c.text);
        SaveDataManager* m = NewManager();
        // The capture starts after the manager is created, so the count below covers only what
        // loading logs.
        eng::Log::Capture cap;
        m->LoadSaveData();
        EXPECT_TRUE(m->IsLoaded());
        // A record that is only partly unusable still counts as the player's own, so it is not new
        // data. A file refused as a whole is.
        EXPECT_EQ(m->IsNewData(), !c.partly);
        // Even the partly usable cases hold no good part, so in each case the result equals a
        // default record.
        EXPECT_EQ(eng::JsonUtility::ToJson(m->SaveData()), eng::JsonUtility::ToJson(SaveData{}));
        ASSERT_EQ(cap.Entries().size(), 1u) << cap.Dump().substr(0, 2000);
        EXPECT_EQ(cap.Entries()[0].level, eng::LogLevel::Warning);
        EXPECT_THAT(cap.Entries()[0].text, HasSubstr(c.reason));
        EXPECT_THAT(cap.Entries()[0].text, HasSubstr("savedata.json.bad"));
        EXPECT_LT(cap.Entries()[0].text.size(), 2000u) << "one readable line, whatever the file holds";
        // Compared inside EXPECT_TRUE on purpose: EXPECT_EQ would print both texts on failure, and
        // some are megabytes long.
        EXPECT_TRUE(ReadText(BadPath()) == c.text) << "the unusable file is kept byte for byte";
        Frames(1);  // the duplicate managers go
    }
}

TEST_F(BadSaveTest, AReadOnlySaveFileLoadsAndIsReplacedByTheNextSave) {
    WriteText(SavePath(), kValidSave);
    // Takes away the write permission for everyone, so opening this file for writing is refused to
    // an ordinary user, while replacing it by a rename needs only rights on the folder.
    fs::permissions(SavePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    EXPECT_FALSE(m->IsNewData());
    EXPECT_EQ(m->SaveData().stage_id, 3);
    m->SaveData().WriteStageClear(3, 3, 0);
    EXPECT_TRUE(m->SaveCurrentProgress())
        << "the folder, not the old file, decides whether a save can be made";
    EXPECT_EQ(eng::JsonUtility::FromJson<SaveData>(ReadText(SavePath())).stage_clear_count, 3);
}

// ---------------------------------------------------------------------------------------------------
// Writing

TEST_F(BadSaveTest, AFailedWriteKeepsWhatWasThereAndSavesAgainOnceThePathIsFree) {
    // block makes saving fail and unblock undoes it. reason is the system's own error text, which
    // the log entry must contain so that the player's report tells a full disk from a blocked
    // path.
    struct Case {
        const char* name;
        std::function<void(const BadSaveTest&)> block, unblock;
        const char* reason;
    } cases[] = {
        {"a full disk",  // a file size limit stops the temporary file's write as a full disk does
         [](const BadSaveTest&) {
             // By default this signal ends the process when a write passes the size limit.
             // Ignored, it lets the write fail with an error the save code can report.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small{};
             ::getrlimit(RLIMIT_FSIZE, &small);
             // Ten bytes are fewer than any save record here. Only the soft limit is lowered; the
             // hard limit stays, which allows an ordinary process to raise the soft one again.
             small.rlim_cur = 10;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [](const BadSaveTest&) {
             rlimit full{};
             ::getrlimit(RLIMIT_FSIZE, &full);
             // Raising the soft limit to the hard one lifts the block, and the signal then gets
             // its default action back.
             full.rlim_cur = full.rlim_max;
             ::setrlimit(RLIMIT_FSIZE, &full);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         "File too large"},
        {"a folder where the file belongs",  // the finished temporary file cannot be renamed over it
         [](const BadSaveTest& t) {
             fs::remove(t.SavePath());
             // The entry inside keeps the folder from being empty, so nothing can simply swap it
             // for a file.
             fs::create_directories(t.SavePath() + "/inside");
         },
         [](const BadSaveTest& t) { fs::remove_all(t.SavePath()); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all also clears a folder, so each case starts from a regular file whatever the
        // one before it left.
        fs::remove_all(SavePath());
        WriteText(SavePath(), kValidSave);
        SaveDataManager* m = NewManager();
        m->LoadSaveData();
        // The progress changes before the path is blocked, so the record in memory differs from
        // the one on disk, and a lost or half-written save would show.
        m->SaveData().WriteStageClear(3, 3, 0);
        c.block(*this);
        // In the folder case there is no text to read, so a fixed word stands in for it and the
        // comparison still notices if the folder is replaced.
        auto onDisk = [&] { return fs::is_regular_file(SavePath()) ? ReadText(SavePath()) : "(a folder)"; };
        // Taken after blocking, because the block itself may change what is at the path.
        const std::string before = onDisk();

        eng::Log::Capture cap;
        const bool saved = m->SaveCurrentProgress();
        // The size limit holds for every file this process writes, so it is lifted before test
        // output or later steps run into it. The second call further down only repeats the same
        // settings.
        if (std::string(c.name) == "a full disk") c.unblock(*this);  // before anything else is written
        EXPECT_FALSE(saved);
        EXPECT_TRUE(m->IsLastSaveFailed());
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, SavePath())) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, c.reason)) << cap.Dump();
        // rfind with position 0 tests for a prefix, so temporary files with something added after
        // .tmp are found too.
        for (const auto& e : fs::directory_iterator(Dir()))
            EXPECT_NE(e.path().filename().string().rfind("savedata.json.tmp", 0), 0u)
                << "the temporary file is cleaned up: " << e.path();
        EXPECT_EQ(onDisk(), before) << "what was there stays";

        c.unblock(*this);
        // The same manager saves again without a new WriteStageClear, so a count of 3 on disk
        // proves that the failed save kept the progress in memory.
        EXPECT_TRUE(m->SaveCurrentProgress());
        EXPECT_FALSE(m->IsLastSaveFailed());
        EXPECT_EQ(eng::JsonUtility::FromJson<SaveData>(ReadText(SavePath())).stage_clear_count, 3);
        Frames(1);
    }
}

// The whole record a save writer child leaves, checked: it reads, writes back byte for byte, and holds
// the writer's marks (stage_id == stage_clear_count == the sum of the stages' counts). Returns the count.
int CheckWholeRecord(const std::string& text) {
    SaveData data;
    try {
        data = eng::JsonUtility::FromJson<SaveData>(text);
    } catch (const eng::JsonError& e) {
        // The function returns a number, and the ASSERT macros work only in functions that return
        // nothing. So it records the failure and returns -1, which is below any reported count.
        ADD_FAILURE() << "the save file is not a whole record (" << e.what() << "): " << text;
        return -1;
    }
    // Writing the parsed record again must give the same text. That catches bytes an older, longer
    // record left behind as well as fields the reader passed over.
    EXPECT_EQ(eng::JsonUtility::ToJson(data), text) << "exactly one record, nothing more";
    int sum = 0;
    for (const SaveData::StageData& s : data.stage_data)
        sum += s.clear_count;
    EXPECT_EQ(data.stage_id, data.stage_clear_count) << text;
    // stage_id and the total could agree by luck in a blend of an old and a new record; the
    // per-stage counts must add up to the same number as well.
    EXPECT_EQ(sum, data.stage_clear_count) << "a mix of two records: " << text;
    return data.stage_clear_count;
}

TEST_F(BadSaveTest, KilledInTheMiddleOfSavingTheFileIsAlwaysTheOldOrTheNewRecord) {
    const std::string dir = Dir();
    // A fixed seed repeats the same row of delays in each run, though the exact point where the
    // child dies still depends on scheduling.
    std::mt19937 random(20240607);
    // Carried from round to round: all rounds use the same folder, so each child continues from
    // the file the killed one left.
    int lastOnDisk = 0;
    int kills = 0;
    for (int round = 0; round < 40; ++round) {
        // The child's standard output becomes this pipe, so the test knows which saves were
        // finished without looking at the file while it is being written.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child replaces itself with the save writer program. Exit code 127 is reached only if
        // that program cannot be started, and the check for death by signal then reports it.
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(MR_SAVE_WRITER, MR_SAVE_WRITER, dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // Wait for the first save of this run, then kill at a random moment among the following ones.
        std::string reported;
        char buffer[256];
        // Reads until the first full line, so at least one save is finished before the kill. A
        // result of 0 or less means the child has ended or the pipe failed; the checks further
        // down then fail with what was reported.
        while (reported.find('\n') == std::string::npos) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            reported.append(buffer, static_cast<size_t>(n));
        }
        // A delay of 0 to 3999 microseconds, so over the rounds the kill falls on different steps
        // of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        // SIGKILL cannot be caught, so the writer gets no chance to finish or clean up, as in a
        // real sudden end.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting also collects the child, so no dead processes pile up over the rounds and the
        // file can no longer change.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ssize_t n;
        // Lines written before the kill are still in the pipe and must be read, or lastReported
        // would be too low. The loop ends because both write ends are closed by now: the parent
        // closed its own, and the child is gone.
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
            reported.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (status " << status << "): " << reported;
        ++kills;

        // The last save the child finished, as it reported it.
        int lastReported = -1;
        std::istringstream lines(reported);
        std::string word;
        int count;
        // Goes through pairs of a word and a number and keeps the last one marked as saved. A
        // final line without its number ends the loop and is not counted.
        while (lines >> word >> count)
            if (word == "saved") lastReported = count;
        ASSERT_GT(lastReported, 0) << "round " << round << ": " << reported;

        const int onDisk = CheckWholeRecord(ReadText(dir + "/savedata.json"));
        // The child reports a save only after it is done. If its last line says 7, the file may
        // hold 7, or 8 when the kill came between the next save and its report; 6 would be lost
        // progress and 9 cannot be explained.
        EXPECT_GE(onDisk, lastReported) << "a finished save is never lost";
        EXPECT_LE(onDisk, lastReported + 1) << "at most the one save in progress landed";
        // Strictly greater, because each round waits for a new save before it kills. Equal counts
        // would mean that a run had started over from an older record.
        EXPECT_GT(onDisk, lastOnDisk) << "every run adds to the progress of the one before";
        EXPECT_FALSE(fs::exists(dir + "/savedata.json.bad")) << "no run ever found an unusable file";
        // Later rounds build on this file, so after one bad result they would only repeat the
        // failure.
        if (HasFailure()) break;
        lastOnDisk = onDisk;
    }
    EXPECT_EQ(kills, 40);
}

// ---------------------------------------------------------------------------------------------------
// Data tables

class BadTableTest : public test::EngineTest {
protected:
    // Left empty because the store's files must exist before the engine starts. Each test boots
    // for itself once it has written them.
    void SetUp() override {}

    // A store with `stageTable` as the stage table and small valid other tables.
    void BootWithStageTable(const std::string& stageTable) {
        // A new folder for each call, so a test can boot several times in a row without finding
        // the previous table.
        store = test::TempDir("-store");
        fs::create_directories(store + "/DataTable");
        WriteText(store + "/DataTable/StageDataTable.json", stageTable);
        WriteText(store + "/DataTable/StageSettingsDataTable.json", R"({"Elements": [{"StageId": 1}]})");
        // One row for each of the three monster types, the smallest level table these tests use,
        // so that the reported problems come from the stage table.
        WriteText(store + "/DataTable/PlayerLevelDataTable.json",
                  R"({"Elements": [{"Order": 1, "MonsterType": 1}, {"Order": 1, "MonsterType": 2},
                                   {"Order": 1, "MonsterType": 3}]})");
        Boot(test::HeadlessConfig({store}));
    }

    // Kept as a member because the fuzz tests pass the folder on after booting.
    std::string store;
};

TEST_F(BadTableTest, AMalformedStageTableIsOneErrorNamingTheFileAndTheFieldAndNeverCompletes) {
    // Positions in the messages count from 1. The cut-off table is 41 bytes long, so the error is
    // at byte 42, just past its end. 1e400 is too large for a double and fails as JSON, while 1e39
    // reads as a number and is refused by the field's limit of 3600.
    struct Case {
        std::string text, message;
    } cases[] = {
        {"", "invalid JSON at byte 1"},
        {R"({"Elements": [{"StageId": 1, "Timing": 2})", "invalid JSON at byte 42"},
        {R"({"Elements": [{"Timing": NaN}]})", "line 1, column 26"},
        {R"({"Elements": [{"Timing": 1e400}]})", "invalid JSON at byte 30"},
        {"[]", ": /: expected an object, got an array"},
        {R"({"Elements": null})", "/Elements: expected an array, got null"},
        {R"({"Elements": {"StageId": 1}})", "/Elements: expected an array, got an object"},
        {R"({"Elements": [5]})", "/Elements/0: expected an object, got an integer"},
        {R"({"Elements": [{"StageId": "1"}]})", "/Elements/0/StageId: expected an integer, got a string"},
        {R"({"Elements": [{"StageId": 1.5}]})", "/Elements/0/StageId: expected an integer, got a fractional"},
        {R"({"Elements": [{"StageId": 1}, {"Timing": 1e39}]})",
         "/Elements/1/Timing: 1e+39 is above the limit of 3600"},
        {R"({"Elements": [{"PosX": true}]})", "/Elements/0/PosX: expected a number, got a boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BootWithStageTable(c.text);
        eng::Log::Capture cap;
        auto* table = eng::GameObject::Create("Tables")->AddComponent<StageDataTable>();
        // Loading goes on over frames, so a few are run before judging. An error repeated in each
        // of them would break the count of one below.
        Frames(3);
        EXPECT_FALSE(table->IsLoadComplete());
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Error,
                                 "Data table \"DataTable/StageDataTable\" "
                                 "(DataTable/StageDataTable.json) is not a valid table"))
            << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, c.message)) << cap.Dump();

        // The content check reads the same file on its own, without the table component, and must
        // give the same reason, so a bad table is found without starting a stage.
        eng::ContentReport report;
        DataTableContentCheck::Check(report);
        EXPECT_THAT(report.problems, testing::Contains(HasSubstr("DataTable/StageDataTable.json: ")));
        EXPECT_THAT(report.problems, testing::Contains(HasSubstr(c.message)));
    }
}

// Numbers beyond the table's limits are refused as such; bad choices within them are named by row.
TEST_F(BadTableTest, TheContentCheckRefusesExtremeNumbersAtTheirLimitAndNamesBadChoicesByRow) {
    // Each row after the first breaks a limit. Row numbers in the messages count from 0, so
    // /Elements/1 is the second row.
    BootWithStageTable(R"({"Elements": [
        {"StageId": 1, "ObjectType": 1},
        {"StageId": 1, "ObjectType": 5, "Timing": 1, "Value1": 0.5, "Value2": 3e9, "Value3": 1},
        {"StageId": 1, "ObjectType": 4, "Timing": 2, "Value1": 0.5, "Value2": -3e38},
        {"StageId": 1, "ObjectType": 6, "Timing": 4, "Value1": -1e30},
        {"StageId": 1, "ObjectType": 5, "Timing": 6, "Value1": 3.4e38, "Value2": 4, "Value3": 0.5},
        {"StageId": 2147483647, "ObjectType": 2, "Timing": 8}]})");
    eng::ContentReport report;
    DataTableContentCheck::Check(report);
    // One problem that lists all offending fields: the table is refused while it is read, so the
    // checks of each row's meaning never add theirs.
    ASSERT_EQ(report.problems.size(), 1u)
        << "the table is refused as a whole: " << testing::PrintToString(report.problems);
    for (const char* expected :
         {"DataTable/StageDataTable.json: ", "/Elements/1/Value2: 3000000000.0 is above the limit of 10000",
          "/Elements/2/Value2: -3e+38 is below the limit of -10000",
          "/Elements/3/Value1: -1e+30 is below the limit of -10000",
          "/Elements/4/Value1: 3.4e+38 is above the limit of 10000",
          "/Elements/5/StageId: 2147483647 is above the limit of 999"})
        EXPECT_THAT(report.problems[0], HasSubstr(expected));

    // Now each number is inside its limit, 9999 being just below 10000, so the table reads and the
    // row checks get their turn. A gate choice of 0.99 does not reach the first choice, and
    // dividing by 0.5 is reported as dividing by 0.
    BootWithStageTable(R"({"Elements": [
        {"StageId": 1, "ObjectType": 1},
        {"StageId": 1, "ObjectType": 5, "Timing": 1, "Value1": 0.5, "Value2": 9999, "Value3": 1},
        {"StageId": 1, "ObjectType": 4, "Timing": 2, "Value1": 0.5, "Value2": -9999},
        {"StageId": 1, "ObjectType": 3, "Timing": 3, "Value1": 0.5, "Value2": 3},
        {"StageId": 1, "ObjectType": 6, "Timing": 4, "Value1": -9999},
        {"StageId": 1, "ObjectType": 7, "Timing": 5, "Value1": 0.99},
        {"StageId": 1, "ObjectType": 5, "Timing": 6, "Value1": 9999, "Value2": 4, "Value3": 0.5},
        {"StageId": 1, "ObjectType": 2, "Timing": 8}]})");
    // Emptied, because problems of the first table would otherwise still be in the list.
    report = {};
    DataTableContentCheck::Check(report);
    for (const char* expected :
         {"/Elements/1 (stage 1): operator type (Value2) 9999 is not 1 to 4",
          "/Elements/2 (stage 1): operator type (Value2) -9999 is not 1 to 4",
          "/Elements/3 (stage 1): an attribute panel's Value2 must be 1 (Fire) or 2 (Water)",
          "/Elements/4 (stage 1): a gate's choice (Value1) counts from 1",
          "/Elements/5 (stage 1): a gate's choice (Value1) counts from 1",
          "/Elements/6 (stage 1): a panel divides by 0"}) {
        EXPECT_THAT(report.problems, testing::Contains(HasSubstr(expected)))
            << testing::PrintToString(report.problems);
    }
}

// Stage ids with gaps: one problem per gap, however wide, in a time that does not grow with the ids.
TEST_F(BadTableTest, AGapInTheStageIdsIsReportedOncePerGap) {
    // Stages 1, 3 and 999 leave two gaps: stage 2 alone, and 4 to 998. The two need different
    // wording, which is why both a narrow and a wide one are here.
    BootWithStageTable(R"({"Elements": [
        {"StageId": 1, "ObjectType": 2}, {"StageId": 3, "ObjectType": 2},
        {"StageId": 999, "ObjectType": 2}]})");
    eng::ContentReport report;
    DataTableContentCheck::Check(report);
    using testing::Contains;
    EXPECT_THAT(report.problems,
                Contains(HasSubstr("StageDataTable.json: stage 2 has no rows (stages run 1 to 999)")));
    EXPECT_THAT(
        report.problems,
        Contains(HasSubstr(
            "StageDataTable.json: stage 4 has no rows, nor have stages 5 to 998 (stages run 1 to 999)")));
    // Counts every message about missing rows, so an extra one for a single stage inside the wide
    // gap would make the test fail.
    EXPECT_EQ(std::count_if(report.problems.begin(), report.problems.end(),
                            [](const std::string& p) { return p.find("has no rows") != std::string::npos; }),
              2)
        << testing::PrintToString(report.problems);
}

// A table longer than its row limit is refused before any row is used.
TEST_F(BadTableTest, MoreRowsThanTheLimitAreRefused) {
    std::string rows = R"({"Elements": [)";
    // The <= writes one row more than the limit: with a limit of 20000 the table gets 20001. The
    // rows are empty objects because only their number matters.
    for (int i = 0; i <= DataTableLimits::MAX_STAGE_ROWS; ++i)
        rows += std::string(i ? "," : "") + "{}";
    rows += "]}";
    BootWithStageTable(rows);
    eng::ContentReport report;
    DataTableContentCheck::Check(report);
    EXPECT_THAT(report.problems,
                testing::Contains(HasSubstr("/Elements: 20001 items are more than the limit of 20000")))
        << testing::PrintToString(report.problems);
    eng::Log::Capture cap;
    // The loader must refuse the table too, not just the content check: it never reports
    // completion and logs the same limit.
    auto* table = eng::GameObject::Create("Tables")->AddComponent<StageDataTable>();
    Frames(3);
    EXPECT_FALSE(table->IsLoadComplete());
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "more than the limit of 20000")) << cap.Dump();
}

TEST_F(BadTableTest, EmptyTablesLoadButTheContentCheckSaysThereIsNoStage) {
    BootWithStageTable(R"({"Elements": []})");
    eng::ContentReport report;
    DataTableContentCheck::Check(report);
    // ElementsAre allows no second problem, so an empty table must not also bring complaints about
    // gaps or missing rows.
    EXPECT_THAT(report.problems,
                testing::ElementsAre(HasSubstr("StageDataTable.json: the table has no stage")));
}

// Extreme values that still read (the largest floats, the int limits) build a course and run it.
class ExtremeRowsTest : public test::EngineTest {
protected:
    // Unlike the table tests, these need a scene with a stage manager. The one frame lets it come
    // up before a test looks for it.
    void SetUp() override {
        Boot(test::CourseStageConfig());
        Frames(1);
    }
};

TEST_F(ExtremeRowsTest, TheLargestValuesATableCanHoldBuildAndRunWithoutACrash) {
    auto* stage = eng::FindObjectOfType<StageManager>();
    ASSERT_TRUE(stage);
    // Just under the largest float, about 3.4028e38, so even doubling it overflows to infinity.
    // The course code has to cope with that as well.
    const float big = 3.4e38f;
    // Takes the object type as a plain number so that the rows below read like table rows; the
    // cast turns it into the enum.
    auto row = [](int kind, float timing, float posX, float v1, float v2, float v3) {
        return test::MakeRow(static_cast<GameDefine::ObjectType>(kind), timing, posX, v1, v2, v3);
    };
    // These rows go straight to the stage without passing the table reader, so its limits do not
    // apply. They put the huge value, with both signs, into positions, widths, choices and
    // timings, and include a panel of nearly no width that divides by 0. The goal itself lies at
    // the largest timing.
    const std::vector<StageDataTable::Data> rows = {
        row(3, 1, 0.5f, big, 1, 0),    row(3, 1, 0.5f, -big, 2, 0),   row(4, 2, -big, 0.5f, 1, big),
        row(5, 2, big, 0.5f, 3, -big), row(5, 3, 0.5f, 1e-30f, 4, 0), row(6, 4, 0.5f, big, 0, 0),
        row(7, 5, 0.5f, -big, 0, 0),   row(8, big, 0.5f, 0, 0, 0),    row(8, -big, 0.5f, 0, 0, 0),
        row(2, big, 0.5f, 1, 0, 0)};
    stage->Init();
    StageSettingsDataTable::Data settings;
    settings.StageId = 1;
    stage->Create(rows, settings);
    stage->SetUpdate(true);
    // Building is only half of the test: the frames make the objects move and update with these
    // values. The check after it asks only that the group is still there.
    Frames(30);
    EXPECT_TRUE(eng::FindObjectOfType<PlayerGroup>());
}

// ---------------------------------------------------------------------------------------------------
// Inputs the fuzzers once failed on

// The inputs a fuzz target once failed on, and its seeds (fuzz/seeds/<target>: extreme numbers).
std::vector<fs::path> FuzzFixtures(const std::string& target) {
    // Collects regular files from both folders and leaves out the README. A folder that does not
    // exist is passed over, so a target without saved inputs gives an empty list.
    std::vector<fs::path> files;
    const fs::path fixtures = test::FixturesDir();
    for (const fs::path& dir :
         {fixtures / "fuzz" / target, fixtures.parent_path().parent_path() / "fuzz" / "seeds" / target})
        if (fs::is_directory(dir))
            for (const fs::directory_entry& e : fs::directory_iterator(dir))
                if (e.is_regular_file() && e.path().filename() != "README.md") files.push_back(e.path());
    // The order in which a folder is listed is not specified, so sorting makes each run go through
    // the inputs in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(BadSaveTest, EveryInputTheSaveReaderFuzzerFailedOnNowReads) {
    // One manager serves all inputs, so each is also read on top of whatever the one before it
    // left in memory.
    SaveDataManager* m = NewManager();
    for (const fs::path& file : FuzzFixtures("save_reader")) {
        SCOPED_TRACE(file.filename().string());
        // Complaints about bad input are expected here, so they are captured. The test asks only
        // that nothing is thrown and the process survives.
        eng::Log::Capture quiet;
        EXPECT_NO_THROW(FuzzInputs::ReadSave(ReadText(file.string()), *m));
    }
}

TEST_F(BadTableTest, EveryInputTheTableLoaderFuzzerFailedOnNowLoads) {
    // The empty table is only a start: it creates the store folder and boots on it, and LoadTables
    // is then handed that folder with each input.
    BootWithStageTable("");
    for (const fs::path& file : FuzzFixtures("table_loader")) {
        SCOPED_TRACE(file.filename().string());
        eng::Log::Capture quiet;
        EXPECT_NO_THROW(FuzzInputs::LoadTables(ReadText(file.string()), store));
    }
}

TEST_F(BadTableTest, EveryInputOfTheContentCheckerFuzzerIsCheckedWithEveryRefusalReported) {
    store = test::TempDir("-store");
    std::vector<std::string> mounts = eng::Resources::DefaultMounts();
    // The test's store goes to the front of the list, with the default mounts behind it for the
    // content that the input does not bring.
    mounts.insert(mounts.begin(), store);
    Boot(test::HeadlessConfig(mounts));
    const std::vector<fs::path> inputs = FuzzFixtures("content_checker");
    // Without this bound a missing or emptied input folder would let the loop run zero times and
    // the test pass.
    EXPECT_GE(inputs.size(), 3u);
    for (const fs::path& file : inputs) {
        SCOPED_TRACE(file.filename().string());
        eng::Log::Capture quiet;
        EXPECT_NO_THROW(FuzzInputs::CheckStore(ReadText(file.string()), store));
    }
}

TEST_F(ExtremeRowsTest, EveryInputTheSceneLoaderFuzzerFailedOnNowBuildsOrIsRefused) {
    // Uses the course fixture, so the inputs are built while a booted stage scene is already
    // there.
    for (const fs::path& file : FuzzFixtures("scene_loader")) {
        SCOPED_TRACE(file.filename().string());
        eng::Log::Capture quiet;
        EXPECT_NO_THROW(FuzzInputs::BuildContent(ReadText(file.string())));
    }
}

}  // namespace
