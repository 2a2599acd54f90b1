// The progress record (SaveData) and its file (SaveDataManager): the exact JSON form, the play counters,
// loading every kind of broken file without losing it, atomic replacement, and failed writes.
#include "engine/serialize/JsonUtility.h"
#include "src/common/SaveData.h"
#include "src/common/SaveDataManager.h"
#include "tests/EngineFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Common::SaveManagment::SaveDataManager;
using testing::HasSubstr;

namespace {

// The largest 32-bit int, where the play counters stop.
constexpr int kMax = 2147483647;

// Binary mode keeps zero bytes and line ends as they are. A file that is missing or cannot be
// opened gives an empty text and no error, so a comparison proves something only when the expected
// text is not empty.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream closes on return, so the text is in the file before a
// manager loads it. A failed write is not reported.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A misspelt name gives an empty text, as ReadText does for a missing file.
std::string Fixture(const std::string& name) {
    return ReadText(test::FixturesDir() + "/save/" + name);
}

// ---------------------------------------------------------------------------------------------------
// The record

TEST(SaveDataRecord, WritesCompactJsonWithKeysInDeclarationOrder) {
    EXPECT_EQ(eng::JsonUtility::ToJson(SaveData{}),
              R"({"stage_id":0,"stage_clear_count":0,"stage_data":[],"once":false,"isFirstClear":false})");

    SaveData data;
    // Two different stages finished once each give a total of 2 and two entries. Neither is the
    // last of 5, so isFirstClear stays false as in the fixture.
    data.WriteStageClear(1, 5, 0);
    data.WriteStageClear(2, 5, 0);
    data.stage_id = 3;
    EXPECT_EQ(eng::JsonUtility::ToJson(data), Fixture("valid.json"))
        << "the documented example, byte for byte";
}

TEST(SaveDataRecord, ReadingKeepsDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    // The file has one key, and each field it lacks must hold the value a new SaveData has.
    SaveData only = eng::JsonUtility::FromJson<SaveData>(Fixture("only_stage_id.json"));
    EXPECT_EQ(only.stage_id, 4);
    EXPECT_EQ(only.stage_clear_count, 0);
    EXPECT_TRUE(only.stage_data.empty());
    EXPECT_FALSE(only.once);
    EXPECT_FALSE(only.isFirstClear);

    SaveData shuffled = eng::JsonUtility::FromJson<SaveData>(Fixture("any_order_unknown_keys.json"));
    EXPECT_EQ(shuffled.stage_id, 5);
    EXPECT_TRUE(shuffled.once);
    EXPECT_TRUE(shuffled.isFirstClear);
    ASSERT_EQ(shuffled.stage_data.size(), 1u);
    EXPECT_EQ(shuffled.GetClearCount(5), 9);
    EXPECT_EQ(shuffled.GetHighScore(5), 7);
}

TEST(SaveDataRecord, StageEntriesComeInTheOrderOfFirstFinish) {
    SaveData data;
    // Stage 2 comes first and keeps its place. The third call finds its entry and raises the count
    // to 2 instead of adding another, while the total counts all three calls.
    data.WriteStageClear(2, 3, 0);
    data.WriteStageClear(1, 3, 0);
    data.WriteStageClear(2, 3, 0);
    ASSERT_EQ(data.stage_data.size(), 2u);
    EXPECT_EQ(data.stage_data[0].stageId, 2);
    EXPECT_EQ(data.stage_data[0].clear_count, 2);
    EXPECT_EQ(data.stage_data[1].stageId, 1);
    EXPECT_EQ(data.stage_data[1].clear_count, 1);
    EXPECT_EQ(data.stage_clear_count, 3);
    EXPECT_EQ(data.GetClearCount(2), 2);
    EXPECT_EQ(data.GetClearCount(3), 0) << "a stage never finished has no entry";
    EXPECT_EQ(data.GetHighScore(3), 0);
    EXPECT_FALSE(data.isFirstClear);
}

TEST(SaveDataRecord, FinishingTheLastStageSetsTheFirstClearFlagOnce) {
    struct Case {
        int stageId, stageMax;
        bool expected;
    };
    // The flag needs the stage to equal the last one: 5 of 5 and 1 of 1 set it, and 6 of 5, beyond
    // the end, does not.
    for (Case c : {Case{5, 5, true}, Case{1, 1, true}, Case{4, 5, false}, Case{6, 5, false}}) {
        SaveData data;
        data.WriteStageClear(c.stageId, c.stageMax, 0);
        EXPECT_EQ(data.isFirstClear, c.expected) << "stage " << c.stageId << " of " << c.stageMax;
    }
    // Finishing an ordinary stage afterwards must leave the flag set, so it cannot simply be
    // recomputed on each call.
    SaveData data;
    data.WriteStageClear(5, 5, 0);
    data.WriteStageClear(1, 5, 0);
    EXPECT_TRUE(data.isFirstClear) << "never cleared again";
    EXPECT_FALSE(data.once) << "once is the game manager's to set";
}

TEST(SaveDataRecord, CountersStopAtTheIntLimitAndTheHighScoreOnlyRises) {
    SaveData data;
    // Both counters start at the limit, where a plain increment would overflow a signed int, which
    // is undefined behaviour.
    data.stage_clear_count = kMax;
    data.stage_data.push_back({});
    data.stage_data[0].stageId = 1;
    data.stage_data[0].clear_count = kMax;
    data.WriteStageClear(1, 9, 0);
    data.WriteStageClear(1, 9, 0);
    EXPECT_EQ(data.stage_clear_count, kMax);
    EXPECT_EQ(data.GetClearCount(1), kMax);

    // One below the limit, the first clear reaches it and the second has to stay there.
    data.stage_clear_count = kMax - 1;
    data.WriteStageClear(2, 9, 0);
    data.WriteStageClear(2, 9, 0);
    EXPECT_EQ(data.stage_clear_count, kMax);

    // The score goes 40, 15, -3, and 40 remains. These calls also count as clears, which changes
    // nothing for a counter already at its limit.
    data.WriteStageClear(1, 9, 40);
    data.WriteStageClear(1, 9, 15);
    data.WriteStageClear(1, 9, -3);
    EXPECT_EQ(data.GetHighScore(1), 40);
    EXPECT_EQ(data.GetHighScore(2), 0);
}

// ---------------------------------------------------------------------------------------------------
// The manager and the file

class SaveDataManagerTest : public test::EngineTest {
protected:
    // Creating a manager does not load the file, so each test calls LoadSaveData itself. Within
    // one test a second manager is a duplicate that lives until the end of the frame.
    SaveDataManager* NewManager() {
        return eng::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    }
    // Read from the engine on each call, so a test that changes persistentDataPath moves all the
    // paths below with it.
    std::string Dir() const { return engine->persistentDataPath; }
    std::string SavePath() const { return Dir() + "/savedata.json"; }
    std::string BadPath() const { return SavePath() + ".bad"; }
    std::string TempPath() const { return SavePath() + ".tmp"; }
    // Temporary save files in the folder.
    int Temporaries() const {
        // rfind with position 0 tests only the start of the name, so this counts the plain .tmp
        // name as well as names with further numbers after it.
        int n = 0;
        for (const auto& e : fs::directory_iterator(Dir()))
            if (e.path().filename().string().rfind("savedata.json.tmp", 0) == 0) ++n;
        return n;
    }
};

TEST_F(SaveDataManagerTest, FirstStartGivesAFreshRecordAndTheFirstResultWritesTheFile) {
    EXPECT_EQ(SaveDataManager::GetSavePath(), SavePath());
    SaveDataManager* m = NewManager();
    EXPECT_FALSE(m->IsLoaded());
    eng::Log::Capture cap;
    m->LoadSaveData();
    EXPECT_TRUE(m->IsLoaded());
    EXPECT_FALSE(m->IsLoading());
    EXPECT_TRUE(m->IsNewData());
    // A missing file is the normal first start, so it must not log anything that looks like
    // trouble.
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning) + cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
    EXPECT_FALSE(fs::exists(BadPath())) << "nothing to keep aside";

    m->SaveData().stage_id = 1;
    m->SaveData().WriteStageClear(1, 5, 0);
    EXPECT_TRUE(m->SaveCurrentProgress());
    // The record stops being new once it has been written, not when it is changed.
    EXPECT_FALSE(m->IsNewData());
    EXPECT_FALSE(m->IsLastSaveFailed());
    EXPECT_EQ(
        ReadText(SavePath()),
        R"({"stage_id":1,"stage_clear_count":1,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0}],)"
        R"("once":false,"isFirstClear":false})");
    EXPECT_FALSE(fs::exists(TempPath())) << "no temporary file is left behind";
}

TEST_F(SaveDataManagerTest, AValidFileRoundTripsByteForByte) {
    const std::string original = Fixture("valid.json");
    WriteText(SavePath(), original);
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    EXPECT_FALSE(m->IsNewData());
    EXPECT_EQ(m->SaveData().stage_id, 3);
    EXPECT_EQ(m->SaveData().stage_clear_count, 2);
    EXPECT_EQ(m->SaveData().GetClearCount(2), 1);
    ASSERT_TRUE(m->SaveCurrentProgress());
    // Loading and saving without a change gives the same bytes, because the fixture is already in
    // the writer's compact form and key order.
    EXPECT_EQ(ReadText(SavePath()), original);

    // Stage 3 of 3 is the last, so this clear also sets isFirstClear, which the second manager has
    // to read back from the file.
    m->SaveData().WriteStageClear(3, 3, 0);
    m->SaveData().once = true;
    ASSERT_TRUE(m->SaveCurrentProgress());
    SaveDataManager* again = NewManager();  // a duplicate manager still loads (it is destroyed at frame end)
    again->LoadSaveData();
    EXPECT_EQ(eng::JsonUtility::ToJson(again->SaveData()), eng::JsonUtility::ToJson(m->SaveData()));
    EXPECT_TRUE(again->SaveData().isFirstClear);
    EXPECT_TRUE(again->SaveData().once);
}

TEST_F(SaveDataManagerTest, AnEmptyFileGivesAFreshRecord) {
    WriteText(SavePath(), "");
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    EXPECT_TRUE(m->IsNewData());
    EXPECT_EQ(eng::JsonUtility::ToJson(m->SaveData()), eng::JsonUtility::ToJson(SaveData{}));
}

// Every unusable file: a fresh record, a warning naming the file, and the file kept aside byte for byte
// until the next save writes the fresh record in its place.
TEST_F(SaveDataManagerTest, UnusableFilesAreKeptAsideAndAFreshRecordStarts) {
    const char* fixtures[] = {"truncated.json", "not_json.txt", "array_at_top.json", "trailing_text.json",
                              "zero_bytes.bin"};
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        // A copy left by the previous round would occupy the name, and this round's file would be
        // kept under a numbered one instead.
        fs::remove(BadPath());
        const std::string text = Fixture(name);
        // Guards against a missing fixture, which would read as empty and quietly turn this into
        // the test of an empty file.
        ASSERT_FALSE(text.empty());
        WriteText(SavePath(), text);

        // Made anew in each round, so the counts and messages belong to this file only.
        eng::Log::Capture cap;
        SaveDataManager* m = NewManager();
        m->LoadSaveData();
        EXPECT_TRUE(m->IsLoaded());
        EXPECT_TRUE(m->IsNewData());
        EXPECT_EQ(eng::JsonUtility::ToJson(m->SaveData()), eng::JsonUtility::ToJson(SaveData{}));
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, SavePath())) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "savedata.json.bad")) << cap.Dump();
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
        EXPECT_EQ(ReadText(BadPath()), text) << "the unusable file is kept as it was";

        ASSERT_TRUE(m->SaveCurrentProgress());
        EXPECT_EQ(ReadText(BadPath()), text) << "saving leaves the kept file alone";
        EXPECT_EQ(eng::JsonUtility::FromJson<SaveData>(ReadText(SavePath())).stage_clear_count, 0);
        Frames(1);  // the duplicate managers go
    }
}

TEST_F(SaveDataManagerTest, AFileThatCannotBeReadIsKeptAsideToo) {
    fs::create_directories(SavePath());  // a folder where the file should be: opens, but cannot be read
    eng::Log::Capture cap;
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    EXPECT_TRUE(m->IsNewData());
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "is not a regular file")) << cap.Dump();
    // The folder itself was moved to the kept name, which frees the path for the save that
    // follows.
    EXPECT_TRUE(fs::is_directory(BadPath()));
    EXPECT_TRUE(m->SaveCurrentProgress()) << "the path is free again for the fresh record";
}

// A file size limit stops the write of the temporary file, as a full disk would (even for root).
TEST_F(SaveDataManagerTest, AFailedWriteKeepsThePreviousFileAndIsReportedOnce) {
    const std::string previous = Fixture("valid.json");
    WriteText(SavePath(), previous);
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    // The third clear makes the record in memory differ from the file, so the checks below can
    // tell the old progress from the new.
    m->SaveData().WriteStageClear(3, 3, 0);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. When it is ignored, the write returns an
    // error whose text is "File too large", and that is what the manager has to report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. Ten bytes are
    // fewer than even an empty record needs, so the write cannot complete.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    eng::Log::Capture cap;
    // The result is stored and checked later: the limit applies to the whole process, and a failed
    // check in between would leave it in force and could cut off the test's own output to a file.
    const bool saved = m->SaveCurrentProgress();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(m->IsLastSaveFailed());
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << "one failure, one message, no retry: " << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, SavePath())) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "File too large"))
        << "the system's reason: " << cap.Dump();
    EXPECT_EQ(ReadText(SavePath()), previous) << "the previous progress is intact";
    EXPECT_EQ(Temporaries(), 0) << "the temporary file is removed";

    // The failed save left the record in memory untouched, so a plain second call writes it, with
    // all 3 clears.
    EXPECT_TRUE(m->SaveCurrentProgress());
    EXPECT_FALSE(m->IsLastSaveFailed());
    EXPECT_EQ(eng::JsonUtility::FromJson<SaveData>(ReadText(SavePath())).stage_clear_count, 3);
}

TEST_F(SaveDataManagerTest, AReadOnlyFolderFailsTheWriteAndKeepsThePreviousFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string previous = Fixture("valid.json");
    WriteText(SavePath(), previous);
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    m->SaveData().stage_id = 9;
    // Replaces the folder's permissions with read and search. The existing save can still be read,
    // but no file can be created beside it.
    fs::permissions(Dir(), fs::perms::owner_read | fs::perms::owner_exec);
    eng::Log::Capture cap;
    const bool saved = m->SaveCurrentProgress();
    // Restored before the checks, so that a failing one does not leave behind a folder that cannot
    // be emptied.
    fs::permissions(Dir(), fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Permission denied")) << cap.Dump();
    EXPECT_EQ(ReadText(SavePath()), previous);
    // The record came from a file, and a failed save does not turn it into a new one.
    EXPECT_FALSE(m->IsNewData());
}

TEST_F(SaveDataManagerTest, AMissingDataFolderFailsTheWriteWithoutThrowing) {
    WriteText(Dir() + "/plain-file", "x");
    // The data folder now lies beneath a plain file, so nobody can create it, not even root. Dir()
    // is evaluated before the assignment, and from here on it returns the new path.
    engine->persistentDataPath = Dir() + "/plain-file/inner";
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    EXPECT_TRUE(m->IsNewData());
    eng::Log::Capture cap;
    EXPECT_FALSE(m->SaveCurrentProgress());
    EXPECT_TRUE(m->IsNewData()) << "still nothing saved";
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Not a directory")) << cap.Dump();
}

TEST_F(SaveDataManagerTest, ALeftoverTemporaryFileFromACrashIsIgnoredAndReplaced) {
    WriteText(SavePath(), Fixture("valid.json"));
    WriteText(TempPath(), R"({"stage_id":3,"stage_cl)");  // saves that died half way, old and new names
    WriteText(TempPath() + ".4242.7", R"({"stage_id":3,"stage_cl)");
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    // Checked before any save, which shows that loading does the clearing.
    EXPECT_EQ(Temporaries(), 0) << "leftovers of killed runs are removed at the next start";
    EXPECT_FALSE(m->IsNewData());
    // The stage comes from the real save file; the half-written texts are not used to recover
    // anything.
    EXPECT_EQ(m->SaveData().stage_id, 3);
    ASSERT_TRUE(m->SaveCurrentProgress());
    EXPECT_FALSE(fs::exists(TempPath()));
    EXPECT_EQ(ReadText(SavePath()), Fixture("valid.json"));
}

TEST_F(SaveDataManagerTest, SavingBeforeLoadingIsRefusedAndTouchesNothing) {
    WriteText(SavePath(), Fixture("valid.json"));
    SaveDataManager* m = NewManager();
    eng::Log::Capture cap;
    // The manager holds only an empty record at this point, and writing it would replace the
    // player's progress.
    EXPECT_FALSE(m->SaveCurrentProgress());
    EXPECT_TRUE(m->IsLastSaveFailed());
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "has not been loaded")) << cap.Dump();
    EXPECT_EQ(ReadText(SavePath()), Fixture("valid.json"));
}

TEST_F(SaveDataManagerTest, LockedMeansMissingOrHeldExclusivelyElsewhere) {
    SaveDataManager* m = NewManager();
    EXPECT_TRUE(m->IsSaveFileLocked()) << "a missing file counts as locked";
    WriteText(SavePath(), Fixture("valid.json"));
    EXPECT_FALSE(m->IsSaveFileLocked());

    // flock ties a lock to the opening of the file and not to the process, so a second open in
    // this same process conflicts just as another program's would.
    int other = ::open(SavePath().c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_TRUE(m->IsSaveFileLocked()) << "another holder has it exclusively";
    ::flock(other, LOCK_UN);
    EXPECT_FALSE(m->IsSaveFileLocked());
    ::close(other);
}

TEST_F(SaveDataManagerTest, DeletingRemovesTheFileAndAMissingFileIsFine) {
    WriteText(SavePath(), Fixture("valid.json"));
    EXPECT_TRUE(SaveDataManager::DeleteSaveData());
    EXPECT_FALSE(fs::exists(SavePath()));
    // Deleting succeeds when the file is gone afterwards, whether or not it was there before.
    EXPECT_TRUE(SaveDataManager::DeleteSaveData());
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    EXPECT_TRUE(m->IsNewData());
}

// ---------------------------------------------------------------------------------------------------
// Hostile and partly wrong files

// A record with some unusable fields keeps every other one; the file as it was is kept aside.
TEST_F(SaveDataManagerTest, APartlyWrongRecordKeepsItsReadableFieldsAndIsCopiedAside) {
    // Each case gives the text of the file, the exact record it must load as, and a part of the
    // warning. A bad field falls back to its default and a negative count becomes 0, while the
    // other fields stay. Entries for the same stage merge field by field: 2 clears with score 40
    // and 5 clears with score 10 become 5 clears with score 40. An entry that is not an object, or
    // whose stageId is 0, is dropped.
    struct Case {
        std::string text;
        std::string loaded;  // the record after loading
        // The path counts entries as they stand in the file, not in the loaded record:
        // /stage_data/2 is the third entry read, even though it is merged into the first.
        const char* problem;
    } cases[] = {
        {Fixture("string_for_number.json"),
         R"({"stage_id":0,"stage_clear_count":2,"stage_data":[],"once":false,"isFirstClear":false})",
         "/stage_id: expected an integer, got a string"},
        {R"({"stage_id":4,"stage_clear_count":9,"once":"yes","isFirstClear":true})",
         R"({"stage_id":4,"stage_clear_count":9,"stage_data":[],"once":false,"isFirstClear":true})",
         "/once: expected true or false, got a string"},
        {R"({"stage_id":null,"stage_clear_count":9,"stage_data":[{"stageId":2,"clear_count":3}]})",
         R"({"stage_id":0,"stage_clear_count":9,"stage_data":[{"stageId":2,"clear_count":3,"high_score":0}],)"
         R"("once":false,"isFirstClear":false})",
         "/stage_id: expected an integer, got null"},
        {Fixture("out_of_range.json"),
         R"({"stage_id":0,"stage_clear_count":0,"stage_data":[],"once":false,"isFirstClear":false})",
         "/stage_id: integer out of range"},
        {Fixture("fraction_for_count.json"),
         R"({"stage_id":3,"stage_clear_count":0,"stage_data":[{"stageId":1,"clear_count":0,"high_score":0}],)"
         R"("once":false,"isFirstClear":false})",
         "/stage_data/0/clear_count: expected an integer, got a fractional number 1.5"},
        {R"({"stage_id":3,"stage_data":[7,{"stageId":2,"clear_count":1,"high_score":5}]})",
         R"({"stage_id":3,"stage_clear_count":0,"stage_data":[{"stageId":2,"clear_count":1,"high_score":5}],)"
         R"("once":false,"isFirstClear":false})",
         "/stage_data/0: expected an object, got an integer"},
        {R"({"stage_id":-3,"stage_clear_count":-2147483648,"stage_data":[{"stageId":1,"clear_count":-1,"high_score":-9}]})",
         R"({"stage_id":0,"stage_clear_count":0,"stage_data":[{"stageId":1,"clear_count":0,"high_score":0}],)"
         R"("once":false,"isFirstClear":false})",
         "/stage_clear_count: -2147483648 is negative, counted as 0"},
        {R"({"stage_id":2,"stage_clear_count":6,"stage_data":[{"stageId":1,"clear_count":2,"high_score":40},)"
         R"({"stageId":2,"clear_count":1},{"stageId":1,"clear_count":5,"high_score":10},{"stageId":0}]})",
         R"({"stage_id":2,"stage_clear_count":6,"stage_data":[{"stageId":1,"clear_count":5,"high_score":40},)"
         R"({"stageId":2,"clear_count":1,"high_score":0}],"once":false,"isFirstClear":false})",
         "/stage_data/2: a second entry of stage 1, merged keeping the larger counts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the folder, so that the name of the kept copy is free again in each round.
        for (const auto& e : fs::directory_iterator(Dir()))
            fs::remove_all(e.path());
        WriteText(SavePath(), c.text);
        eng::Log::Capture cap;
        SaveDataManager* m = NewManager();
        m->LoadSaveData();
        EXPECT_FALSE(m->IsNewData()) << "the record is the player's, not a fresh one";
        EXPECT_EQ(eng::JsonUtility::ToJson(m->SaveData()), c.loaded);
        // One warning covers the whole file, however many fields are wrong; the case names just
        // one of its problems.
        ASSERT_EQ(cap.Count(eng::LogLevel::Warning), 1) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, SavePath())) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, c.problem)) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "kept as '" + BadPath() + "'")) << cap.Dump();
        EXPECT_EQ(ReadText(BadPath()), c.text) << "the file as it was is kept aside";
        // Unlike an unusable file, which is moved away, this one is copied. Until the next save
        // the same text exists under both names, so a crash in between loses nothing.
        EXPECT_EQ(ReadText(SavePath()), c.text) << "the file itself stays until the next save";
        ASSERT_TRUE(m->SaveCurrentProgress());
        EXPECT_EQ(ReadText(SavePath()), c.loaded);
        // Lets a frame pass, at whose end the duplicate managers are destroyed.
        Frames(1);
    }
}

// Every unusable file gets a name of its own; none replaces an earlier one, and only the oldest beyond
// the kept number go. A folder where a copy's name would be is stepped over.
TEST_F(SaveDataManagerTest, EveryUnusableFileIsKeptUnderANewNameAndNoneIsOverwritten) {
    fs::create_directories(BadPath());  // in the way of the first name
    std::vector<std::string> kept;
    // Three more than are kept, so exactly the three oldest copies have to disappear.
    const int files = SaveDataManager::BAD_COPIES_KEPT + 3;
    for (int i = 0; i < files; ++i) {
        const std::string text = "broken record number " + std::to_string(i);
        WriteText(SavePath(), text);
        eng::Log::Capture cap;
        SaveDataManager* m = NewManager();
        m->LoadSaveData();
        EXPECT_TRUE(m->IsNewData());
        // The folder holds the plain name, so numbering starts at 2: the first file becomes .bad.2
        // and the second .bad.3. Numbers go on rising after old copies are removed, so a freed
        // number is not used again.
        const std::string name = BadPath() + "." + std::to_string(i + 2);
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "kept it as '" + name + "'")) << cap.Dump();
        EXPECT_EQ(ReadText(name), text);
        ASSERT_TRUE(m->SaveCurrentProgress());
        Frames(1);
    }
    EXPECT_TRUE(fs::is_directory(BadPath())) << "the folder in the way is left alone";
    for (int i = 0; i < files; ++i) {
        const std::string name = BadPath() + "." + std::to_string(i + 2);
        // The difference is 3, so the files of rounds 0 to 2, named .bad.2 to .bad.4, are gone and
        // the later ones still hold their own text.
        if (i < files - SaveDataManager::BAD_COPIES_KEPT)
            EXPECT_FALSE(fs::exists(name))
                << name << ": beyond the newest " << SaveDataManager::BAD_COPIES_KEPT;
        else
            EXPECT_EQ(ReadText(name), "broken record number " + std::to_string(i)) << name;
    }
}

// Special files in place of the save file: read through nothing, never waited on, moved aside.
TEST_F(SaveDataManagerTest, AFifoOrALinkInPlaceOfTheSaveFileIsMovedAsideUnread) {
    // Holds a valid record, so following the link would load it and IsNewData would be false.
    const std::string victim = Dir() + "/elsewhere.json";
    struct Case {
        const char* name;
        // Run after the folder has been emptied, since it creates the special file under the
        // save's own name. It captures the test's variables, so it needs std::function; isKept
        // captures nothing and fits a plain function pointer.
        std::function<void()> make;
        const char* reason;
        // Looks at the entry itself through symlink_status. A plain status call would follow the
        // link and report on its target.
        bool (*isKept)(const fs::path&);
    } cases[] = {
        {"a FIFO (a blocking read would wait forever)",
         [&] { ASSERT_EQ(::mkfifo(SavePath().c_str(), 0644), 0); }, "is not a regular file",
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"a link to a file elsewhere", [&] { fs::create_symlink(victim, SavePath()); },
         "is a symbolic link (links are not followed)",
         [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(Dir()))
            fs::remove_all(e.path());
        // The target lies in the folder just emptied, so it has to be written again before the
        // link is made.
        WriteText(victim, Fixture("valid.json"));
        c.make();
        eng::Log::Capture cap;
        SaveDataManager* m = NewManager();
        m->LoadSaveData();
        EXPECT_TRUE(m->IsNewData());
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, c.reason)) << cap.Dump();
        EXPECT_TRUE(c.isKept(BadPath())) << "moved aside as it was";
        ASSERT_TRUE(m->SaveCurrentProgress());
        // The save must leave a real file at this path and not write through a link, which is why
        // the entry itself is examined.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SavePath())));
        EXPECT_EQ(ReadText(victim), Fixture("valid.json")) << "the file elsewhere is never touched";
        Frames(1);
    }
}

// Links planted under the names of temporary files are never written through.
TEST_F(SaveDataManagerTest, LinksPlantedAsTemporaryFilesAreNeverWrittenThrough) {
    const std::string victim = Dir() + "/victim.txt";
    WriteText(victim, "someone else's file");
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    // Planted after loading, because loading removes leftover files with such names.
    fs::create_symlink(victim, TempPath());
    // The same trap under names made of this process's id and a serial number. If a save opened
    // one of them without care, the victim's text would change.
    for (int serial = 1; serial <= 4; ++serial)
        fs::create_symlink(victim,
                           TempPath() + "." + std::to_string(::getpid()) + "." + std::to_string(serial));
    m->SaveData().WriteStageClear(1, 3, 0);
    EXPECT_TRUE(m->SaveCurrentProgress());
    EXPECT_EQ(ReadText(victim), "someone else's file");
    // The save also has to succeed despite the occupied names, with the new clear in the file.
    EXPECT_EQ(eng::JsonUtility::FromJson<SaveData>(ReadText(SavePath())).stage_clear_count, 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(TempPath()))) << "the planted link is left as it was";
}

// Two processes saving into one folder at once (what the folder lock prevents for whole programs):
// each save is a whole record of one of them, never a mix.
TEST_F(SaveDataManagerTest, TwoProcessesSavingAtOnceNeverLeaveAMixedRecord) {
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    constexpr int kSaves = 300;
    // Both processes continue from here with their own copy of the loaded manager, and inChild
    // tells them apart.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const bool inChild = child == 0;
    // Records of different lengths, so a mix of the two shows as broken JSON or a foreign count.
    m->SaveData() = SaveData{};
    // The child finishes stages 1 to 40 and the parent 1 to 3, once each, so in either record the
    // total equals the number of entries. The last stage is given as 99, so isFirstClear stays
    // false in both.
    for (int i = 0; i < (inChild ? 40 : 3); ++i)
        m->SaveData().WriteStageClear(i + 1, 99, i);
    int failed = 0, mixed = 0;
    for (int i = 0; i < kSaves; ++i) {
        if (!m->SaveCurrentProgress()) ++failed;
        // The child only saves. The parent also reads the file after each of its own saves and may
        // find either record there.
        if (inChild) continue;
        try {
            const SaveData read = eng::JsonUtility::FromJson<SaveData>(ReadText(SavePath()));
            // A whole record has a total of 3 or 40 and just as many entries. The second check
            // catches a total from one record combined with the list of the other.
            if (read.stage_clear_count != 3 && read.stage_clear_count != 40) ++mixed;
            if (static_cast<int>(read.stage_data.size()) != read.stage_clear_count) ++mixed;
        } catch (const std::exception&) {
            // A text cut short or joined from two records does not parse, and the reader throws.
            ++mixed;
        }
    }
    // Leaves without running the fixture's teardown, the test reports or static destructors, which
    // belong to the parent; the child must not clean up a folder the parent still uses. Failed
    // saves reach the parent as exit code 3.
    if (inChild) ::_exit(failed == 0 ? 0 : 3);
    int status = 0;
    // Waiting comes before the last checks: while the child is still saving, its temporary file
    // could be counted as a leftover.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended normally, so WIFEXITED is tested
    // first. A child killed by a signal fails here as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save of the child succeeded";
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(mixed, 0) << "records read back whole";
    const SaveData last = eng::JsonUtility::FromJson<SaveData>(ReadText(SavePath()));
    EXPECT_TRUE(last.stage_clear_count == 3 || last.stage_clear_count == 40);
    EXPECT_EQ(Temporaries(), 0);
}

}  // namespace
