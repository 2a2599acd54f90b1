// Whole plays of the shipped game, headless: the Boot scene, the real "MainStage" with the shipped
// tables and templates, the built-in player pressing the screens' buttons through the UI and steering by
// drags. What a play leaves behind (the save file and the event log) is read back from the data folder.
#include "engine/app/Engine.h"
#include "src/boot/Autoplay.h"
#include "src/boot/PlaySession.h"
#include "src/game/GameManager.h"
#include "src/game/GameParam.h"
#include "src/tables/StageDataTable.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t kFrameLimit = 30000;

// The first stage of the shipped stage table whose goal row asks for a boss (0 when none does).
int FirstBossStage() {
    std::ifstream in(std::string(MR_SOURCE_ASSETS_DIR) + "/DataTable/StageDataTable.json");
    nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    int first = 0;
    if (!table.is_object() || !table["Elements"].is_array()) return 0;
    for (const nlohmann::json& row : table["Elements"]) {
        const int stage = row.value("StageId", 0);
        if (row.value("ObjectType", 0) == 2 && static_cast<int>(row.value("Value1", 0.0)) == 1 &&
            (first == 0 || stage < first))
            first = stage;
    }
    return first;
}

class WholePlayTest : public testing::Test {
protected:
    // Starts the program's engine on the shipped content with the given session and player.
    void Start(PlaySession::Settings settings, Autoplay::Mode mode) {
        eng::EngineConfig cfg = test::HeadlessConfig();
        cfg.firstScene = "Boot";
        dataDir = cfg.dataDir;
        if (!savedRecord.empty()) std::ofstream(dataDir + "/savedata.json") << savedRecord;
        engine = std::make_unique<eng::Engine>(cfg);
        settings.summary = false;
        auto s = std::make_unique<PlaySession>(*engine, settings);
        session = s.get();
        engine->AddSubsystem(std::move(s));
        engine->AddSubsystem(std::make_unique<Autoplay>(*engine, mode));
        ASSERT_TRUE(engine->Start());
    }
    // Steps until `done` holds (false when the frame limit came first).
    template <class Pred>
    bool RunUntil(Pred done) {
        for (int64_t i = 0; i < kFrameLimit && !engine->quitRequested(); ++i) {
            if (done()) return true;
            engine->Step();
        }
        return done();
    }
    bool RunPlays(size_t plays) {
        return RunUntil([&] { return session->Records().size() >= plays; });
    }
    nlohmann::json Save() const {
        std::ifstream in(dataDir + "/savedata.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The event log's lines of one kind, as JSON.
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir + "/events.jsonl");
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == kind) out.push_back(j);
        }
        return out;
    }
    static int MaxStage() { return StageDataTable::Instance() ? StageDataTable::Instance()->MaxStageId() : 0; }

    std::unique_ptr<eng::Engine> engine;
    PlaySession* session = nullptr;
    std::string dataDir;
    std::string savedRecord;
};

TEST_F(WholePlayTest, AFreshPlayOfStageOneIsWonSavedAndReported) {
    Start({}, Autoplay::Mode::Play);
    ASSERT_TRUE(RunPlays(1));
    const PlaySession::PlayRecord& play = session->Records()[0];
    EXPECT_EQ(play.stage, 1);
    EXPECT_TRUE(play.win) << "the first stage has no boss: reaching the goal wins";
    EXPECT_GT(play.units, 0);

    nlohmann::json save = Save();
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["stage_clear_count"], 1);
    EXPECT_EQ(save["stage_id"], 2) << "a win moves on to the next stage";
    ASSERT_EQ(Events("level_started").size(), 1u);
    EXPECT_EQ(Events("level_started")[0]["level"], 1);
    ASSERT_EQ(Events("level_completed").size(), 1u);
    EXPECT_EQ(Events("level_completed")[0]["level"], 1);
    EXPECT_TRUE(Events("level_failed").empty());

    // The result screen's continue button reloads the scene and the next stage comes up.
    ASSERT_TRUE(RunUntil([] { return PlaySession::IsTitleShowing() && GameParam::Instance() &&
                                      GameParam::Instance()->CurrentStage() == 2; }));
}

TEST_F(WholePlayTest, ALostBossStageIsPlayedAgain) {
    // The idle player never steers: on a boss stage its group reaches the boss unevolved and loses.
    const int boss = FirstBossStage();
    ASSERT_GT(boss, 0) << "the shipped stages have a boss stage";
    PlaySession::Settings settings;
    settings.stage = boss;
    Start(settings, Autoplay::Mode::Idle);
    ASSERT_TRUE(RunPlays(1));
    EXPECT_EQ(session->Records()[0].stage, boss);
    EXPECT_FALSE(session->Records()[0].win);
    EXPECT_EQ(Save()["stage_id"], boss) << "the debug stage choice is saved, and a loss keeps it";
    ASSERT_EQ(Events("level_failed").size(), 1u);
    EXPECT_EQ(Events("level_failed")[0]["level"], boss);
    ASSERT_TRUE(RunUntil([&] { return Events("level_started").size() == 2; }));
    EXPECT_EQ(Events("level_started")[1]["level"], boss);
}

TEST_F(WholePlayTest, ASavedStageAboveTheLastIsLoweredToTheLast) {
    savedRecord = R"({"stage_id":999,"stage_clear_count":4,"stage_data":[],"once":true,"isFirstClear":false})";
    Start({}, Autoplay::Mode::Play);
    ASSERT_TRUE(RunUntil([] { return PlaySession::IsTitleShowing(); }));
    ASSERT_GT(MaxStage(), 1);
    EXPECT_EQ(GameParam::Instance()->CurrentStage(), MaxStage());
}

}  // namespace
