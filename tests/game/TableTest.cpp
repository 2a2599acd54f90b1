// The data tables: loading through DataTableImport, the stage and settings look-ups, the player level
// curves, the level-size kit, and the tables the game ships.
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/common/GameDefine.h"
#include "src/tables/DataTableContentCheck.h"
#include "src/tables/DataTableImport.h"
#include "src/tables/LevelScaler.h"
#include "src/tables/LevelSizeDataTable.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Table = DataTableImport::Table;
using Type = GameDefine::PlayerMonsterType;

// Starts a table's load routine from a test, to see what happens inside the starting call.
class TableLoadHost : public eng::Component {
    // A load routine is a coroutine and needs a component to run on; this one has no behaviour of
    // its own, so what a test sees comes from the routine alone.
    MR_TYPE(TableLoadHost, eng::Component)
};

// A level-size table stored in the player level table's slot (the loader knows only the game's three).
class TestLevelSizeTable : public LevelSizeDataTable<TestLevelSizeTable> {
    MR_TYPE(TestLevelSizeTable, LevelSizeDataTable<TestLevelSizeTable>)
    static constexpr TableType TABLE_TYPE = static_cast<TableType>(DataTableImport::Table::PlayerLevel);
};

MR_DEFINE_TYPE(TableLoadHost)
MR_DEFINE_TYPE(TestLevelSizeTable)

// An engine whose resource store is one folder of tests/fixtures/tables (or the game's own store).
class TableTest : public test::EngineTest {
protected:
    void SetUp() override {}  // each test boots with its own store

    // Call this before creating objects. A test may call it a second time to swap the store, and
    // then needs AddTables again, because the table pointers still refer to the earlier engine's
    // components.
    void BootWith(const std::string& fixture, int asyncLoadFrames = 0) {
        eng::EngineConfig cfg = test::HeadlessConfig(
            fixture.empty() ? std::vector<std::string>{}
                            : std::vector<std::string>{test::FixturesDir() + "/tables/" + fixture});
        // Set before Boot, which takes the configuration by move. With 0 a load is finished inside
        // the call that starts it; a positive value spreads it over frames.
        cfg.asyncLoadFrames = asyncLoadFrames;
        Boot(std::move(cfg));
    }

    // The three tables on one object, as the stage scene holds them.
    void AddTables() {
        // Needs a booted engine. Nothing is loaded when this returns: the tables start loading in
        // the next frame, so tests run at least one frame before any look-up.
        auto* go = eng::GameObject::Create("DataTables");
        stage = go->AddComponent<StageDataTable>();
        settings = go->AddComponent<StageSettingsDataTable>();
        level = go->AddComponent<PlayerLevelDataTable>();
    }

    // Errors of the log capture that mention `text`.
    int ErrorsMentioning(const std::string& text) const {
        // Counts log entries, not occurrences: one message that mentions the text twice still
        // counts once. That is what lets a result of 1 mean "reported once".
        int n = 0;
        for (const auto& e : log.Entries())
            if (e.level == eng::LogLevel::Error && e.text.find(text) != std::string::npos) ++n;
        return n;
    }

    // Created with the fixture, before the test body calls BootWith, so messages from the boot and
    // from the first load are captured too.
    eng::Log::Capture log;
    // The three pointers stay null until AddTables runs, and they do not own the components.
    StageDataTable* stage = nullptr;
    StageSettingsDataTable* settings = nullptr;
    PlayerLevelDataTable* level = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Loading

TEST_F(TableTest, ALoadThatIsDoneAtOnceStoresTheTextInsideTheStartingCall) {
    BootWith("valid");
    auto* host = eng::GameObject::Create("Host")->AddComponent<TableLoadHost>();
    // No frame runs in this test, so the text can only have been stored during this call.
    host->StartCoroutine(DataTableImport::LoadTableData(Table::Stage));
    EXPECT_TRUE(DataTableImport::IsTableDataLoaded(Table::Stage));
    // The stored text is the raw file: a key that no row type reads is still in it, so parsing
    // happens later, in the tables.
    EXPECT_THAT(DataTableImport::GetTableData(Table::Stage), testing::HasSubstr("\"Comment\": \"ignored\""));
    EXPECT_EQ(DataTableImport::GetResourcePath(Table::Stage), "DataTable/StageDataTable");
}

TEST_F(TableTest, TablesReportCompleteInTheirFirstFrameWhenLoadsAreImmediate) {
    BootWith("valid");
    AddTables();
    EXPECT_FALSE(stage->IsLoadComplete()) << "the load starts before the first frame, not at creation";
    Frames(1);
    EXPECT_TRUE(stage->IsLoadComplete());
    EXPECT_TRUE(settings->IsLoadComplete());
    EXPECT_TRUE(level->IsLoadComplete());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Dump();
}

TEST_F(TableTest, TablesWaitForALoadThatTakesFrames) {
    BootWith("valid", /*asyncLoadFrames=*/3);
    AddTables();
    Frames(1);
    EXPECT_FALSE(stage->IsLoadComplete());
    EXPECT_FALSE(DataTableImport::IsTableDataLoaded(Table::Stage));
    // Starts at 1 because the frame above already counts towards the load. The limit of 20 ends
    // the loop if the table never completes.
    int frames = 1;
    while (!stage->IsLoadComplete() && frames < 20) {
        Frames(1);
        ++frames;
    }
    // The loop watched the stage table alone; the other two must have finished by the same frame,
    // since the three loads start together and take equally long.
    EXPECT_TRUE(stage->IsLoadComplete());
    EXPECT_TRUE(settings->IsLoadComplete());
    EXPECT_TRUE(level->IsLoadComplete());
    // The load itself takes 3 frames. Up to 2 more are allowed for starting it and for noticing
    // its end, so the test does not depend on the exact frame.
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, 5);
    EXPECT_EQ(stage->MaxStageId(), 7);
}

TEST_F(TableTest, EmptyTablesLoadCompleteWithTheStartValuesOfTheirBounds) {
    BootWith("empty");
    AddTables();
    Frames(1);
    ASSERT_TRUE(stage->IsLoadComplete());
    ASSERT_TRUE(settings->IsLoadComplete());
    ASSERT_TRUE(level->IsLoadComplete());
    // The bounds start inverted so that the first row replaces both. Without rows the minimum
    // stays above the maximum, and a loop from one to the other runs zero times.
    EXPECT_EQ(stage->MinStageId(), INT_MAX);
    EXPECT_EQ(stage->MaxStageId(), INT_MIN);
    EXPECT_EQ(settings->MinStageId(), INT_MAX);
    EXPECT_EQ(settings->MaxStageId(), INT_MIN);

    const std::vector<StageDataTable::Data>* rows = nullptr;
    // The two look-ups fail differently: this one still sets the pointer, to an empty list that
    // can be iterated, while the curve look-up below sets it to null and must be checked before
    // use.
    EXPECT_FALSE(stage->TryGetDataListFromStageId(1, rows));
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->empty());
    const PlayerLevelDataTable::Data* curve = nullptr;
    EXPECT_FALSE(level->TryGetDataFromPlayerMonsterType(Type::Egg, curve));
    EXPECT_EQ(curve, nullptr);
}

TEST_F(TableTest, ABrokenOrMissingTableIsReportedOnceWithWhereAndWhyAndNeverCompletes) {
    BootWith("broken");
    AddTables();
    // Far more frames than an immediate load needs, so an error repeated per frame or a retry
    // would raise the counts below above 1.
    Frames(30);
    EXPECT_FALSE(stage->IsLoadComplete());
    EXPECT_FALSE(settings->IsLoadComplete());
    EXPECT_FALSE(level->IsLoadComplete());

    // Syntax error: the file and the line of the missing comma.
    EXPECT_EQ(ErrorsMentioning("DataTable/StageDataTable"), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "DataTable/StageDataTable.json")) << log.Dump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "line 3")) << log.Dump();
    // A value of the wrong kind: the row and the key.
    EXPECT_EQ(ErrorsMentioning("DataTable/PlayerLevelDataTable"), 1) << log.Dump();
    // Row numbers in these paths count from 0, so this is the second row of the file.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "/Elements/1/Order")) << log.Dump();
    // No file at all.
    EXPECT_EQ(ErrorsMentioning("DataTable/StageSettingsDataTable"), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "not found")) << log.Dump();
    // One error for each of the three tables and none besides, so a failed load causes no
    // follow-on errors.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 3) << log.Dump();
}

TEST_F(TableTest, AFailedReloadDoesNotHandBackTheTextOfAnEarlierLoad) {
    BootWith("valid");
    auto* host = eng::GameObject::Create("Host")->AddComponent<TableLoadHost>();
    // Fills the slot with good text first. The text is reached through static functions of
    // DataTableImport rather than through a component, so a new boot alone need not clear it.
    host->StartCoroutine(DataTableImport::LoadTableData(Table::StageSettings));
    ASSERT_TRUE(DataTableImport::IsTableDataLoaded(Table::StageSettings));

    BootWith("broken");  // the same table is missing here
    AddTables();
    Frames(2);
    // The failed load must leave the slot empty. With the old text still there, the settings table
    // would complete with rows from a store that is no longer mounted.
    EXPECT_FALSE(DataTableImport::IsTableDataLoaded(Table::StageSettings));
    EXPECT_FALSE(settings->IsLoadComplete());
    StageSettingsDataTable::Data row;
    EXPECT_FALSE(settings->TryGetFirstDataFromStageId(1, row));
}

TEST_F(TableTest, AnIndexThatNamesNoTableIsRefused) {
    BootWith("valid");
    auto* host = eng::GameObject::Create("Host")->AddComponent<TableLoadHost>();
    // Max comes after the real tables and is no valid slot. The load has to refuse it before using
    // it as an index, and the two queries below must cope with it as well.
    host->StartCoroutine(DataTableImport::LoadTableData(Table::Max));
    EXPECT_FALSE(DataTableImport::IsTableDataLoaded(Table::Max));
    EXPECT_TRUE(DataTableImport::GetTableData(Table::Max).empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "not a table")) << log.Dump();
}

// ---------------------------------------------------------------------------------------------------
// Stage rows and settings

class LoadedTableTest : public TableTest {
protected:
    void SetUp() override {
        BootWith("valid");
        AddTables();
        Frames(1);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests below
        // can use the three tables without checking them again.
        ASSERT_TRUE(stage->IsLoadComplete() && settings->IsLoadComplete() && level->IsLoadComplete())
            << log.Dump();
    }
};

TEST_F(LoadedTableTest, StageRowsAreCollectedInFileOrderAcrossTheFile) {
    EXPECT_EQ(stage->MinStageId(), 1);
    EXPECT_EQ(stage->MaxStageId(), 7);
    const std::vector<StageDataTable::Data>* rows = nullptr;
    ASSERT_TRUE(stage->TryGetDataListFromStageId(2, rows));
    ASSERT_EQ(rows->size(), 3u);
    // The object types 1, 5, 2 are neither ascending nor descending, so a list sorted by type
    // would fail here.
    EXPECT_EQ((*rows)[0].ObjectType, 1);
    EXPECT_EQ((*rows)[1].ObjectType, 5);
    EXPECT_EQ((*rows)[2].ObjectType, 2);
    // The panel row carries an extra key, which is ignored.
    EXPECT_FLOAT_EQ((*rows)[1].Timing, 2.5f);
    EXPECT_FLOAT_EQ((*rows)[1].PosX, 0.25f);
    EXPECT_FLOAT_EQ((*rows)[1].Value1, 0.5f);
    EXPECT_FLOAT_EQ((*rows)[1].Value2, 3.0f);
    EXPECT_FLOAT_EQ((*rows)[1].Value3, 2.0f);
}

TEST_F(LoadedTableTest, KeysMayComeInAnyOrderAndMissingOnesAreZero) {
    const std::vector<StageDataTable::Data>* rows = nullptr;
    ASSERT_TRUE(stage->TryGetDataListFromStageId(1, rows));
    ASSERT_EQ(rows->size(), 2u);
    const StageDataTable::Data& sparse = (*rows)[1];
    EXPECT_EQ(sparse.ObjectType, 4);
    EXPECT_FLOAT_EQ(sparse.Timing, 3.0f);
    EXPECT_FLOAT_EQ(sparse.Value3, 7.0f);
    // Compared exactly, because a missing key leaves the field's initial zero and no arithmetic
    // touches it.
    EXPECT_EQ(sparse.PosX, 0.0f);
    EXPECT_EQ(sparse.Value1, 0.0f);
    EXPECT_EQ(sparse.Value2, 0.0f);
}

TEST_F(LoadedTableTest, AStageWithoutRowsIsRefusedWithAnEmptyList) {
    // Stage 3 lies between the bounds 1 and 7 but has no rows, so being within the bounds does not
    // prove that a stage exists. The other ids lie just outside the bounds or at the extreme.
    for (int id : {0, 3, -1, 8, INT_MAX}) {
        const std::vector<StageDataTable::Data>* rows = nullptr;
        EXPECT_FALSE(stage->TryGetDataListFromStageId(id, rows)) << id;
        ASSERT_NE(rows, nullptr) << id;
        EXPECT_TRUE(rows->empty()) << id;
    }
}

TEST_F(LoadedTableTest, TheStageListIsOneSharedBufferRefilledByTheNextCall) {
    const std::vector<StageDataTable::Data>* first = nullptr;
    const std::vector<StageDataTable::Data>* second = nullptr;
    // A caller that needs the rows of two stages at once has to copy the first list: after the
    // second call the first pointer shows stage 7.
    ASSERT_TRUE(stage->TryGetDataListFromStageId(2, first));
    ASSERT_TRUE(stage->TryGetDataListFromStageId(7, second));
    EXPECT_EQ(first, second);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ((*first)[0].StageId, 7);
}

TEST_F(LoadedTableTest, TheFirstSettingsRowOfAStageCounts) {
    StageSettingsDataTable::Data row;
    ASSERT_TRUE(settings->TryGetFirstDataFromStageId(1, row));
    EXPECT_TRUE(row.IsEnablePlayerFireballAttack);
    EXPECT_FALSE(row.IsEnableDisplayPlayerLevelGauge);

    // The same variable is passed again while its fireball flag is still true from stage 1.
    // Reading false afterwards shows that the row is replaced as a whole, not merged key by key.
    ASSERT_TRUE(settings->TryGetFirstDataFromStageId(2, row));
    EXPECT_EQ(row.StageId, 2);
    EXPECT_FALSE(row.IsEnablePlayerFireballAttack) << "missing key keeps the default";
    EXPECT_TRUE(row.IsEnableDisplayPlayerLevelGauge);

    // Set to true on purpose, so that the false below can only come from the failed look-up
    // overwriting the row.
    row.IsEnablePlayerFireballAttack = true;
    EXPECT_FALSE(settings->TryGetFirstDataFromStageId(3, row));
    EXPECT_EQ(row.StageId, 0);
    EXPECT_FALSE(row.IsEnablePlayerFireballAttack) << "a failed look-up hands back an empty row";
    EXPECT_EQ(settings->MinStageId(), 1);
    EXPECT_EQ(settings->MaxStageId(), 2);
}

TEST_F(LoadedTableTest, LevelCurvesAreGroupedByTypeInFirstOccurrenceOrderAndSortedByStep) {
    ASSERT_EQ(level->DataList().size(), 2u);
    EXPECT_EQ(level->DataList()[0].MonsterType, Type::Egg);
    EXPECT_EQ(level->DataList()[1].MonsterType, Type::Dragon);

    const PlayerLevelDataTable::Data* egg = nullptr;
    ASSERT_TRUE(level->TryGetDataFromPlayerMonsterType(Type::Egg, egg));
    ASSERT_EQ(egg->ExpDataList.size(), 3u);
    EXPECT_EQ(egg->ExpDataList[0].Step, 1);
    EXPECT_EQ(egg->ExpDataList[1].Step, 2);
    EXPECT_EQ(egg->ExpDataList[2].Step, 3);
    EXPECT_EQ(egg->ExpDataList[2].Exp, 20);
    EXPECT_EQ(egg->MinStep, 1);
    EXPECT_EQ(egg->MaxStep, 3);
    EXPECT_EQ(egg->MinExp, 0);
    // The experience bounds are running totals, not single row values: the third row costs 20, and
    // the two rows before it add the other 10.
    EXPECT_EQ(egg->MaxExp, 30);

    const PlayerLevelDataTable::Data* dragon = nullptr;
    ASSERT_TRUE(level->TryGetDataFromPlayerMonsterType(Type::Dragon, dragon));
    EXPECT_EQ(dragon->MinExp, 5);
    EXPECT_EQ(dragon->MaxExp, 20);
    // 4 is below this curve's minimum of 5 and still gives step 1: the first step is the floor,
    // whatever its own cost. Step 2 begins exactly at 20, so 19 is not enough.
    EXPECT_EQ(dragon->GetStep(4), 1);
    EXPECT_EQ(dragon->GetStep(19), 1);
    EXPECT_EQ(dragon->GetStep(20), 2);

    // Starts out pointing at a valid curve, so the null below shows that a failed look-up clears
    // the pointer.
    const PlayerLevelDataTable::Data* crab = egg;
    EXPECT_FALSE(level->TryGetDataFromPlayerMonsterType(Type::HermitCrab, crab));
    EXPECT_EQ(crab, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Level curves

std::vector<PlayerLevelDataTable::RawData> EggRows(std::initializer_list<int> orders) {
    std::vector<PlayerLevelDataTable::RawData> rows;
    // The cost depends on the step and not on the position in the list, so different argument
    // orders give the same rows shuffled: steps 1, 2, 3 cost 0, 10, 20.
    for (int order : orders)
        rows.push_back({order, 1, order == 1 ? 0 : order == 2 ? 10 : 20});
    return rows;
}

TEST(PlayerLevelCurveTest, StepsAndExperienceFollowTheSummedCosts) {
    // Rows (1, 0), (2, 10), (3, 20): step 2 at 10 experience, step 3 at 30; listed in two orders.
    for (auto rows : {EggRows({1, 2, 3}), EggRows({3, 1, 2})}) {
        const auto list = PlayerLevelDataTable::BuildDataList(rows);
        ASSERT_EQ(list.size(), 1u);
        const PlayerLevelDataTable::Data& d = list[0];
        struct Case {
            int exp, step;
        };
        // A threshold belongs to the step it opens: 9 is step 1 and 10 is step 2, 29 is step 2 and
        // 30 is step 3. Values past the last threshold stay at step 3, and negative ones at step
        // 1.
        for (Case c :
             {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{29, 2}, Case{30, 3}, Case{1000, 3}, Case{-5, 1}})
            EXPECT_EQ(d.GetStep(c.exp), c.step) << "exp " << c.exp;
        // The reverse direction adds the costs up to and including the step: step 3 gives 0 + 10 +
        // 20 = 30. Step 4 is past the last row and gets the same full sum, while step 0 gets 0.
        for (Case c : {Case{0, 1}, Case{10, 2}, Case{30, 3}, Case{30, 4}, Case{0, 0}})
            EXPECT_EQ(d.GetExp(c.step), c.exp) << "step " << c.step;
    }
}

TEST(PlayerLevelCurveTest, EqualStepsKeepFileOrderAndAStepWithoutARowSumsEverything) {
    // Steps 1, 2, 2, 5: the two rows of step 2 stay in file order; step 4 has no row.
    std::vector<PlayerLevelDataTable::RawData> rows = {{5, 2, 1}, {2, 2, 3}, {1, 2, 2}, {2, 2, 4}};
    // Sorted by step, the costs read 2, 3, 4, 1. The sort has to be stable: with the two rows of
    // step 2 swapped, the sum for step 2 would be 2 + 4 = 6 instead of 5.
    const auto list = PlayerLevelDataTable::BuildDataList(rows);
    ASSERT_EQ(list.size(), 1u);
    const auto& d = list[0];
    ASSERT_EQ(d.ExpDataList.size(), 4u);
    EXPECT_EQ(d.ExpDataList[1].Exp, 3);
    EXPECT_EQ(d.ExpDataList[2].Exp, 4);
    EXPECT_EQ(d.GetExp(2), 2 + 3) << "the sum stops at the first entry of the step";
    EXPECT_EQ(d.GetExp(4), 2 + 3 + 4 + 1) << "a step between rows sums the whole list";
}

TEST(PlayerLevelCurveTest, AHugeTableSaturatesInsteadOfWrappingAround) {
    // The totals would be 0, 2147483647 and 4294967294. The last one does not fit an int, so it is
    // held at INT_MAX instead of turning negative.
    std::vector<PlayerLevelDataTable::RawData> rows = {{1, 3, 0}, {2, 3, INT_MAX}, {3, 3, INT_MAX}};
    const auto list = PlayerLevelDataTable::BuildDataList(rows);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].MaxExp, INT_MAX);
    // INT_MAX is exactly the total of step 2. The true total of step 3 is beyond any int, so step
    // 3 is not reached even though its stored total is the same number.
    EXPECT_EQ(list[0].GetStep(INT_MAX), 2);
    EXPECT_EQ(list[0].GetExp(2), INT_MAX);
}

// ---------------------------------------------------------------------------------------------------
// Level-size table and scaler

class LevelSizeTest : public TableTest {
protected:
    void SetUp() override {
        // The test table uses the player level slot, so this store has to keep its level-size rows
        // under that table's resource path.
        BootWith("levelsize");
        table = eng::GameObject::Create("Sizes")->AddComponent<TestLevelSizeTable>();
        Frames(1);
        ASSERT_TRUE(table->IsLoadComplete()) << log.Dump();
    }
    TestLevelSizeTable* table = nullptr;
};

TEST_F(LevelSizeTest, LookUpsFallBackToTheNearestLowerThenHigherLevel) {
    EXPECT_EQ(table->MinLevel(), 1);
    EXPECT_EQ(table->MaxLevel(), 10);
    struct Case {
        int level;
        int rowLevel;
        float value;
    };
    // Level 7 has no row and takes the one of level 5. Levels 0 and INT_MIN have nothing below
    // them and go up to level 1. The two int extremes also catch a search that overflows while
    // computing distances or neighbours.
    for (Case c : {Case{5, 5, 1.5f}, Case{7, 5, 1.5f}, Case{10, 10, 2.0f}, Case{0, 1, 1.0f},
                   Case{12, 10, 2.0f}, Case{INT_MIN, 1, 1.0f}, Case{INT_MAX, 10, 2.0f}}) {
        TestLevelSizeTable::Data row;
        ASSERT_TRUE(table->TryGetDataFromLevelComplement(c.level, row)) << c.level;
        EXPECT_EQ(row.Level, c.rowLevel) << c.level;
        EXPECT_FLOAT_EQ(row.Value, c.value) << c.level << ": the first row of a level counts";
    }
    TestLevelSizeTable::Data row;
    // The exact look-up has no fallback: level 7, which was given the row of level 5 above, fails
    // here.
    EXPECT_FALSE(table->TryGetDataFromLevel(7, row));
    EXPECT_EQ(row.Level, 0);
}

TEST_F(LevelSizeTest, SetLevelClampsToTheTableAndTweensTheTargetToTheRowsSize) {
    auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/LevelScaled");
    ASSERT_TRUE(prefab) << log.Dump();
    // Works on an instance, so the scaling below changes the copy and not the loaded prefab.
    auto* scaler = eng::Instantiate(prefab->root())->GetComponent<LevelScaler>();
    ASSERT_NE(scaler, nullptr);
    ASSERT_NE(scaler->Target(), nullptr);

    // Init sets the level directly and starts no tween, which gives the test a resting state to
    // compare with.
    scaler->Init(3);
    EXPECT_EQ(scaler->Level(), 3);
    EXPECT_FALSE(scaler->IsScaling());

    scaler->SetLevel(table, 12);
    EXPECT_EQ(scaler->Level(), 10);
    // The magnification has its final value as soon as SetLevel returns, while the target's scale
    // only reaches it over the following frames.
    EXPECT_FLOAT_EQ(scaler->Magnification(), 2.0f);
    EXPECT_TRUE(scaler->IsScaling());
    Frames(60);  // 0.5 s of scaling at 60 frames per second, and some more
    EXPECT_FALSE(scaler->IsScaling());
    EXPECT_THAT(scaler->Target()->localScale().x, testing::FloatEq(2.0f));
    EXPECT_THAT(scaler->Target()->localScale().z, testing::FloatEq(2.0f));

    // The cast is needed because SetLevel takes its table type from the argument, and a bare
    // nullptr has none. Level 1 differs from the current 10, so a change would show.
    scaler->SetLevel(static_cast<const TestLevelSizeTable*>(nullptr), 1);
    EXPECT_EQ(scaler->Level(), 10) << "no table, no change";
}

// ---------------------------------------------------------------------------------------------------
// The shipped tables

TEST_F(TableTest, TheShippedTablesDescribeEveryStageTheGameCyclesThrough) {
    BootWith("");
    AddTables();
    Frames(1);
    ASSERT_TRUE(stage->IsLoadComplete() && settings->IsLoadComplete() && level->IsLoadComplete())
        << log.Dump();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Dump();
    EXPECT_EQ(stage->MinStageId(), 1);
    ASSERT_GE(stage->MaxStageId(), 3);

    bool anyBoss = false;
    // Stage ids have to run from 1 to the maximum without a gap; the first id without rows ends
    // the test.
    for (int id = 1; id <= stage->MaxStageId(); ++id) {
        SCOPED_TRACE("stage " + std::to_string(id));
        const std::vector<StageDataTable::Data>* rowsPtr = nullptr;
        ASSERT_TRUE(stage->TryGetDataListFromStageId(id, rowsPtr));
        // A copy, because the look-up returns the table's shared buffer, which the next stage
        // look-up refills.
        const std::vector<StageDataTable::Data> rows = *rowsPtr;
        StageSettingsDataTable::Data setting;
        EXPECT_TRUE(settings->TryGetFirstDataFromStageId(id, setting));

        int starts = 0, goals = 0;
        // Starting the maximum at 0 is correct because negative timings are rejected in the loop
        // below.
        float goalTiming = 0, lastTiming = 0;
        bool boss = false;
        std::set<int> kinds;
        for (const auto& row : rows) {
            EXPECT_GE(row.ObjectType, 1);
            EXPECT_LE(row.ObjectType, 8);
            EXPECT_GE(row.PosX, 0.0f);
            EXPECT_LE(row.PosX, 1.0f);
            EXPECT_GE(row.Timing, 0.0f);
            kinds.insert(row.ObjectType);
            lastTiming = std::max(lastTiming, row.Timing);
            if (row.ObjectType == GameDefine::ToInt(GameDefine::ObjectType::Start)) ++starts;
            if (row.ObjectType == GameDefine::ToInt(GameDefine::ObjectType::Goal)) {
                ++goals;
                goalTiming = row.Timing;
                // Truncated before the comparison, so 1.9 counts as 1. A second goal row would
                // overwrite these values, but the goal count checked after the loop rules that
                // out.
                boss = std::trunc(row.Value1) == 1.0f;
            }
            const bool panel = row.ObjectType >= 3 && row.ObjectType <= 5;
            if (panel) {
                EXPECT_GT(row.Value1, 0.0f) << "panel width";
                EXPECT_LE(row.Value1, 1.0f) << "panel width";
            }
            if (row.ObjectType == 4 || row.ObjectType == 5) {
                EXPECT_GE(std::trunc(row.Value2), 1.0f) << "operator";
                EXPECT_LE(std::trunc(row.Value2), 4.0f) << "operator";
                // The divisor is truncated too: 0.5 becomes 0, so such a row has to fail here
                // although its value is not zero.
                if (std::trunc(row.Value2) == 4.0f) {
                    EXPECT_NE(std::trunc(row.Value3), 0.0f) << "division by 0";
                }
            }
            if (row.ObjectType == 3) {
                // Unlike the operator above, the attribute is compared without truncation, so 1.5
                // is refused.
                EXPECT_TRUE(row.Value2 == 1.0f || row.Value2 == 2.0f) << "attribute";
            }
            if (row.ObjectType == 6 || row.ObjectType == 7) {
                EXPECT_GE(std::trunc(row.Value1), 1.0f) << "choice";
            }
        }
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(goals, 1);
        // An exact comparison works because the maximum is a copy of one of the row timings.
        // Another row may share the goal's timing but not exceed it.
        EXPECT_EQ(goalTiming, lastTiming) << "the goal ends the course";
        anyBoss = anyBoss || boss;
        if (id == 1) {
            EXPECT_FALSE(boss) << "the first stage is a gentle one";
            // Comparing whole sets checks both directions: each of the three kinds must occur, and
            // no other may.
            EXPECT_EQ(kinds, (std::set<int>{1, 2, 5})) << "the first stage has rise-and-fall panels only";
        }
    }
    EXPECT_TRUE(anyBoss);

    for (Type type : {Type::Egg, Type::Dragon, Type::HermitCrab}) {
        const PlayerLevelDataTable::Data* curve = nullptr;
        ASSERT_TRUE(level->TryGetDataFromPlayerMonsterType(type, curve)) << GameDefine::ToInt(type);
        EXPECT_EQ(curve->MinStep, GameDefine::MIN_LEVEL);
        EXPECT_EQ(curve->GetStep(0), GameDefine::MIN_LEVEL);
        // Reaching the full sum must give the top step. A curve whose totals were cut off at
        // INT_MAX would fail here, as the oversized curve above stops at step 2 of 3.
        EXPECT_EQ(curve->GetStep(curve->MaxExp), curve->MaxStep);
        // The egg type is left out because a curve with a single step is acceptable for it.
        if (type != Type::Egg) {
            EXPECT_GT(curve->MaxStep, curve->MinStep) << "an evolving type";
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The content checker's look at the tables

TEST_F(TableTest, TheContentCheckFindsNothingWrongWithTheShippedTables) {
    // The check reads the store itself: it runs here without table components and without a single
    // frame.
    BootWith("");
    eng::ContentReport report;
    DataTableContentCheck::Check(report);
    EXPECT_THAT(report.problems, testing::IsEmpty());
    EXPECT_EQ(report.filesChecked, 3);
}

TEST_F(TableTest, TheContentCheckNamesTheFileAndTheRowOfEveryTableProblem) {
    BootWith("broken");
    eng::ContentReport report;
    DataTableContentCheck::Check(report);
    using testing::Contains;
    using testing::HasSubstr;
    EXPECT_THAT(report.problems, Contains(HasSubstr("DataTable/StageDataTable.json: invalid JSON")));
    EXPECT_THAT(report.problems, Contains(HasSubstr("line 3")));
    EXPECT_THAT(report.problems,
                Contains(HasSubstr("DataTable/PlayerLevelDataTable.json: /Elements/1/Order")));
    EXPECT_THAT(report.problems,
                Contains(HasSubstr("DataTable/StageSettingsDataTable: the data table cannot")));

    const std::string dir = test::TempDir("-store");
    std::filesystem::create_directories(dir + "/DataTable");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the boot below. Counted from 0, rows 3, 4 and 5 hold the unknown type, the division
    // by 0 and the missing width; stage 2 is left out as a gap.
    std::ofstream(dir + "/DataTable/StageDataTable.json") << R"({"Elements": [
        {"StageId": 1, "ObjectType": 1}, {"StageId": 1, "ObjectType": 2, "Timing": 5},
        {"StageId": 1, "ObjectType": 2, "Timing": 9}, {"StageId": 1, "ObjectType": 9, "Timing": 2},
        {"StageId": 1, "ObjectType": 5, "Timing": 3, "Value1": 0.5, "Value2": 4, "Value3": 0},
        {"StageId": 1, "ObjectType": 3, "Timing": 4, "Value1": 0, "Value2": 1},
        {"StageId": 3, "ObjectType": 2, "Timing": 5}]})";
    // Only stage 1 gets a settings row, which leaves stage 3 without one.
    std::ofstream(dir + "/DataTable/StageSettingsDataTable.json") << R"({"Elements": [{"StageId": 1}]})";
    std::ofstream(dir + "/DataTable/PlayerLevelDataTable.json") << R"({"Elements": [
        {"Order": 1, "MonsterType": 1, "ExperiencePoint": 0},
        {"Order": 1, "MonsterType": 2, "ExperiencePoint": -4}]})";
    Boot(test::HeadlessConfig({dir}));
    // Emptied because the problems of the first store would otherwise count towards the total
    // below.
    report = {};
    DataTableContentCheck::Check(report);
    for (const char* expected :
         {"stage 1 has 2 goal rows", "/Elements/3 (stage 1): ObjectType 9",
          "/Elements/4 (stage 1): a panel divides by 0", "/Elements/5 (stage 1): a panel needs a width",
          "stage 2 has no rows", "stage 3 has no settings row",
          "/Elements/1: ExperiencePoint must not be negative", "monster type 3 has no level rows"}) {
        EXPECT_THAT(report.problems, Contains(HasSubstr(expected)))
            << testing::PrintToString(report.problems);
    }
    // The exact total shows that each mistake is reported once and brings no extra messages: stage
    // 2, for example, is named for its missing rows but not for its missing settings as well.
    EXPECT_EQ(report.problems.size(), 8u) << testing::PrintToString(report.problems);
}

}  // namespace
