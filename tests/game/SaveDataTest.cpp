// The progress record (SaveData) and its file (SaveDataManager): the exact JSON form, the play counters,
// loading every kind of broken file without losing it, atomic replacement, and failed writes.
#include "engine/serialize/JsonUtility.h"
#include "src/common/SaveData.h"
#include "src/common/SaveDataManager.h"
#include "tests/EngineFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Common::SaveManagment::SaveDataManager;
using testing::HasSubstr;

namespace {

// The largest 32-bit signed integer, where the play counters have to stop.
constexpr int kMax = 2147483647;

// Binary mode keeps the bytes unchanged for exact comparisons. A file that cannot be opened gives
// an empty string and no error, so a test that needs real content has to check for that.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes on return, so the text is on its way to the
// file before a manager opens it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string Fixture(const std::string& name) {
    return ReadText(test::FixturesDir() + "/save/" + name);
}

// ---------------------------------------------------------------------------------------------------
// The record

TEST(SaveDataRecord, WritesCompactJsonWithKeysInDeclarationOrder) {
    // Pins the defaults, the key order and the absence of spaces. Files are compared byte for byte
    // further down, so a reordered or renamed field shows up here first.
    EXPECT_EQ(eng::JsonUtility::ToJson(SaveData{}),
              R"({"stage_id":0,"stage_clear_count":0,"stage_data":[],"once":false,"isFirstClear":false})");

    SaveData data;
    // Two different stages, each finished once, give a total of 2 and two entries with a count of
    // 1.
    data.WriteStageClear(1, 5, 0);
    data.WriteStageClear(2, 5, 0);
    data.stage_id = 3;
    EXPECT_EQ(eng::JsonUtility::ToJson(data), Fixture("valid.json"))
        << "the documented example, byte for byte";
}

TEST(SaveDataRecord, ReadingKeepsDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    // Keys that are absent must leave the defaults of the record standing, so a file with fewer
    // fields still loads.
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

// A stage gets its entry when it is first finished, and later finishes only raise that entry's
// count. Stage 2 therefore stays in front of stage 1, and the total of 3 is the sum of the counts
// 2 and 1.
TEST(SaveDataRecord, StageEntriesComeInTheOrderOfFirstFinish) {
    SaveData data;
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
    // The flag depends on the stage being equal to the last one, not on reaching or passing it: 6
    // of 5 leaves it off just as 4 of 5 does.
    for (Case c : {Case{5, 5, true}, Case{1, 1, true}, Case{4, 5, false}, Case{6, 5, false}}) {
        SaveData data;
        data.WriteStageClear(c.stageId, c.stageMax, 0);
        EXPECT_EQ(data.isFirstClear, c.expected) << "stage " << c.stageId << " of " << c.stageMax;
    }
    SaveData data;
    data.WriteStageClear(5, 5, 0);
    // Finishing an earlier stage afterwards must not switch the flag off again.
    data.WriteStageClear(1, 5, 0);
    EXPECT_TRUE(data.isFirstClear) << "never cleared again";
    EXPECT_FALSE(data.once) << "once is the game manager's to set";
}

TEST(SaveDataRecord, CountersStopAtTheIntLimitAndTheHighScoreOnlyRises) {
    SaveData data;
    // The counters are set directly, since reaching the limit by counting up would take over two
    // billion calls.
    data.stage_clear_count = kMax;
    data.stage_data.push_back({});
    data.stage_data[0].stageId = 1;
    data.stage_data[0].clear_count = kMax;
    // Adding one more to a full counter would overflow a signed int, which is undefined behaviour
    // in C++. Both the total and the count of the stage have to hold still.
    data.WriteStageClear(1, 9, 0);
    data.WriteStageClear(1, 9, 0);
    EXPECT_EQ(data.stage_clear_count, kMax);
    EXPECT_EQ(data.GetClearCount(1), kMax);

    // One below the limit, the first call must still count and only the second is held back, so
    // the cap sits at the limit itself and not before it.
    data.stage_clear_count = kMax - 1;
    data.WriteStageClear(2, 9, 0);
    data.WriteStageClear(2, 9, 0);
    EXPECT_EQ(data.stage_clear_count, kMax);

    // The score of 40 replaces the earlier 0, while 15 and -3 are lower and change nothing. Stage
    // 2 was only finished with a score of 0, so it stays there.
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
    // Each call makes another manager. When one exists already, the new one is a duplicate that
    // lasts only until the end of the frame, so its pointer must not be used after running frames.
    SaveDataManager* NewManager() {
        return eng::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    }
    // Read from the engine on each call, so the paths built from it follow when a test points the
    // engine at another folder.
    std::string Dir() const { return engine->persistentDataPath; }
    std::string SavePath() const { return Dir() + "/savedata.json"; }
    // Where a load puts a file it could not use.
    std::string BadPath() const { return SavePath() + ".bad"; }
    // Where a save writes its text first, before that file takes the place of the real one.
    std::string TempPath() const { return SavePath() + ".tmp"; }
};

TEST_F(SaveDataManagerTest, FirstStartGivesAFreshRecordAndTheFirstResultWritesTheFile) {
    EXPECT_EQ(SaveDataManager::GetSavePath(), SavePath());
    SaveDataManager* m = NewManager();
    EXPECT_FALSE(m->IsLoaded());
    // Capturing starts before the load, because the log count below has to cover everything the
    // load reports.
    eng::Log::Capture cap;
    m->LoadSaveData();
    EXPECT_TRUE(m->IsLoaded());
    EXPECT_FALSE(m->IsLoading());
    EXPECT_TRUE(m->IsNewData());
    // A missing file is the normal first start, so it must not be reported as a problem.
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning) + cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
    EXPECT_FALSE(fs::exists(BadPath())) << "nothing to keep aside";

    m->SaveData().stage_id = 1;
    m->SaveData().WriteStageClear(1, 5, 0);
    EXPECT_TRUE(m->SaveCurrentProgress());
    // The record counts as new until a save succeeds; loading alone does not change that.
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
    EXPECT_EQ(ReadText(SavePath()), original);

    // Finishing stage 3 of 3 also sets the first-clear flag. Together with the flag set on the
    // next line, the second round trip carries values that differ from the defaults.
    m->SaveData().WriteStageClear(3, 3, 0);
    m->SaveData().once = true;
    ASSERT_TRUE(m->SaveCurrentProgress());
    SaveDataManager* again = NewManager();  // a duplicate manager still loads (it is destroyed at frame end)
    again->LoadSaveData();
    // Comparing the JSON forms covers every field that is written, including the stage list.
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
    // These files must not be empty: an empty one also gives a fresh record but is covered by its
    // own test, which asks for neither a warning nor a kept copy.
    const char* fixtures[] = {
        "truncated.json",          "not_json.txt",         "string_for_number.json", "object_for_list.json",
        "fraction_for_count.json", "number_for_flag.json", "out_of_range.json",      "array_at_top.json",
        "trailing_text.json",      "zero_bytes.bin"};
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        // Removes the copy kept in the previous round, so that the one found below can only come
        // from this load.
        fs::remove(BadPath());
        const std::string text = Fixture(name);
        // Guards against a missing fixture, which would read as an empty string and test the wrong
        // case.
        ASSERT_FALSE(text.empty());
        WriteText(SavePath(), text);

        // A new capture for each round keeps the messages of earlier files out of the checks.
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
        // The fresh record, with its total of 0, now stands where the unusable file was.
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
    // Keeping aside works on the path and not on its content, so the folder ends up under the
    // other name and is still a folder.
    EXPECT_TRUE(fs::is_directory(BadPath()));
    EXPECT_TRUE(m->SaveCurrentProgress()) << "the path is free again for the fresh record";
}

TEST_F(SaveDataManagerTest, AFailedWriteKeepsThePreviousFileAndIsReportedOnce) {
    const std::string previous = Fixture("valid.json");
    WriteText(SavePath(), previous);
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    // Raises the total from 2 to 3. The file must not show this until a save succeeds, which makes
    // it possible to tell old and new progress apart.
    m->SaveData().WriteStageClear(3, 3, 0);

    fs::create_directories(TempPath());  // the temporary file cannot be created, even by root
    eng::Log::Capture cap;
    EXPECT_FALSE(m->SaveCurrentProgress());
    EXPECT_TRUE(m->IsLastSaveFailed());
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << "one failure, one message, no retry: " << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, SavePath())) << cap.Dump();
    // This is the platform's own text for opening a folder for writing.
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Is a directory"))
        << "the system's reason: " << cap.Dump();
    EXPECT_EQ(ReadText(SavePath()), previous) << "the previous progress is intact";

    // Removing the obstacle is enough for the next save to work: the record in memory has kept its
    // change through the failure.
    fs::remove(TempPath());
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
    // Without write permission no new file can be created in the folder, which stops the temporary
    // file. The existing save file keeps its own permissions, so it could still be read.
    fs::permissions(Dir(), fs::perms::owner_read | fs::perms::owner_exec);
    eng::Log::Capture cap;
    // The result is stored and the permissions restored before anything is checked, so the folder
    // is usable again whatever the checks find.
    const bool saved = m->SaveCurrentProgress();
    fs::permissions(Dir(), fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Permission denied")) << cap.Dump();
    EXPECT_EQ(ReadText(SavePath()), previous);
    // The record came from a file, and a failed save does not turn it back into a new one.
    EXPECT_FALSE(m->IsNewData());
}

TEST_F(SaveDataManagerTest, AMissingDataFolderFailsTheWriteWithoutThrowing) {
    // A plain file in the middle of the path makes it impossible to create anything below it, even
    // for root and even if missing folders were created first.
    WriteText(Dir() + "/plain-file", "x");
    engine->persistentDataPath = Dir() + "/plain-file/inner";
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    // A path that cannot exist is treated on loading like a first start.
    EXPECT_TRUE(m->IsNewData());
    eng::Log::Capture cap;
    EXPECT_FALSE(m->SaveCurrentProgress());
    EXPECT_TRUE(m->IsNewData()) << "still nothing saved";
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Not a directory")) << cap.Dump();
}

TEST_F(SaveDataManagerTest, ALeftoverTemporaryFileFromACrashIsIgnoredAndReplaced) {
    WriteText(SavePath(), Fixture("valid.json"));
    WriteText(TempPath(), R"({"stage_id":3,"stage_cl)");  // a save that died half way
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    // Loading goes by the real file only; the half-written text beside it is neither read nor
    // taken as a sign of damage.
    EXPECT_FALSE(m->IsNewData());
    EXPECT_EQ(m->SaveData().stage_id, 3);
    // The save has to overwrite the leftover before moving it into place, or the broken text would
    // end up as the progress.
    ASSERT_TRUE(m->SaveCurrentProgress());
    EXPECT_FALSE(fs::exists(TempPath()));
    EXPECT_EQ(ReadText(SavePath()), Fixture("valid.json"));
}

TEST_F(SaveDataManagerTest, SavingBeforeLoadingIsRefusedAndTouchesNothing) {
    WriteText(SavePath(), Fixture("valid.json"));
    SaveDataManager* m = NewManager();
    eng::Log::Capture cap;
    // Before loading, the manager holds no progress from the file, so writing its record now would
    // replace the player's stages with defaults.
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

    // A lock taken with flock belongs to the open file, not to the process. Opening the file
    // separately therefore makes this test count as another holder, as a second program would.
    int other = ::open(SavePath().c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // This call waits until the lock is free, so the check above must not leave a lock of its own
    // behind, or the test would hang here.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_TRUE(m->IsSaveFileLocked()) << "another holder has it exclusively";
    ::flock(other, LOCK_UN);
    // Checked while the other descriptor is still open, so it is the lock that matters and not the
    // file being open elsewhere.
    EXPECT_FALSE(m->IsSaveFileLocked());
    ::close(other);
}

TEST_F(SaveDataManagerTest, DeletingRemovesTheFileAndAMissingFileIsFine) {
    WriteText(SavePath(), Fixture("valid.json"));
    EXPECT_TRUE(SaveDataManager::DeleteSaveData());
    EXPECT_FALSE(fs::exists(SavePath()));
    // The second call finds nothing to delete and still reports success, as the wanted state is
    // already reached.
    EXPECT_TRUE(SaveDataManager::DeleteSaveData());
    SaveDataManager* m = NewManager();
    m->LoadSaveData();
    EXPECT_TRUE(m->IsNewData());
}

}  // namespace
