// Start-up of the game: the hook before the first scene, the Boot scene starting the SDKs and loading
// "MainStage", managers that survive reloads of the stage scene, duplicates, and Instance after a reload.
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/sdk/SdkStandIns.h"
#include "src/analytics/ExternalIntegrationManager.h"
#include "src/analytics/FacebookSdkInitialize.h"
#include "src/analytics/GameAnalyticsInitialize.h"
#include "src/boot/Initialize.h"
#include "src/boot/Startup.h"
#include "src/common/SaveDataManager.h"
#include "src/game/GameParam.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Common::RuntimeInitializeOnLoad::Startup;
using Common::SaveManagment::SaveDataManager;

namespace {

// The test bodies start with an engine that is already booted: the first one reads engine state
// without calling Boot. A test that needs other resources or another first scene calls Boot again
// with its own configuration. The helpers turn the event log file and a scene's root objects into
// plain containers that can be compared.
class StartupTest : public test::EngineTest {
protected:
    // A resource store of its own holding the given files (path inside the store -> text).
    static std::string Store(const std::map<std::string, std::string>& files) {
        const std::string dir = test::TempDir("-store");
        for (const auto& [path, text] : files) {
            // An output stream does not create missing folders; without this step the open would
            // fail silently and the store would lack the file. Folders that already exist are
            // accepted, so several files may share one.
            std::filesystem::create_directories(std::filesystem::path(dir + "/" + path).parent_path());
            // The temporary stream is destroyed at the end of the statement, which flushes and
            // closes the file before the store is used.
            std::ofstream(dir + "/" + path) << text;
        }
        return dir;
    }
    // The (sdk, event) pairs of the event log file.
    std::vector<std::pair<std::string, std::string>> LoggedEvents() const {
        std::vector<std::pair<std::string, std::string>> out;
        // A missing log file leaves the stream in a failed state, so the loop does not run and the
        // result is an empty list, not an error.
        std::ifstream in(engine->persistentDataPath + "/events.jsonl");
        for (std::string line; std::getline(in, line);) {
            // A line that is not valid JSON makes parse throw, and so does get below when a key is
            // missing, so a damaged log fails the test instead of being skipped.
            auto e = nlohmann::json::parse(line);
            out.emplace_back(e["sdk"].get<std::string>(), e["event"].get<std::string>());
        }
        return out;
    }
    std::set<std::string> RootNames(eng::Scene* scene) const {
        // A set drops order and repeats: it answers whether a root of that name exists, not how
        // many there are.
        std::set<std::string> out;
        for (eng::GameObject* go : scene->GetRootGameObjects())
            out.insert(go->name());
        return out;
    }
};

TEST_F(StartupTest, BeforeTheFirstSceneTheFrameRateIsSetAndTheStartupObjectMade) {
    EXPECT_EQ(eng::Application::vSyncCount(), 0);
    EXPECT_EQ(eng::Application::targetFrameRate(), 60);
    Startup* startup = Startup::Instance();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->gameObject()->name(), "Startup(Clone)");
    EXPECT_EQ(startup->gameObject()->scene(), world().persistentScene()) << "kept for the whole run";
    EXPECT_EQ(world().FindObjectsOfType<Startup>().size(), 1u);
}

TEST_F(StartupTest, AStoreWithoutTheStartupTemplateOnlyGoesWithoutTheObject) {
    // The capture has to exist before Boot, because the messages checked below are written while
    // booting.
    eng::Log::Capture cap;
    // The one file in this store is unrelated to the template, so the store itself is present and
    // the look-up of the template is what comes up empty.
    Boot(test::HeadlessConfig({Store({{"Data/Empty.txt", ""}})}));
    EXPECT_EQ(Startup::Instance(), nullptr);
    EXPECT_EQ(eng::Application::targetFrameRate(), 60);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "Prefabs/Startup")) << cap.Dump();
    EXPECT_EQ(cap.Count(eng::LogLevel::Error) + cap.Count(eng::LogLevel::Warning), 0) << cap.Dump();
}

TEST_F(StartupTest, TheBootSceneStartsTheSdksAndLoadsTheStageScene) {
    eng::Log::Capture cap;
    eng::EngineConfig cfg = test::HeadlessConfig();
    cfg.firstScene = "Boot";
    Boot(cfg);
    ASSERT_TRUE(eng::FindObjectOfType<Initialize>());
    EXPECT_EQ(LoggedEvents(), (std::vector<std::pair<std::string, std::string>>{{"social", "initialize"}}))
        << "the social-network SDK starts when Initialize is created";

    Frames(1);  // Initialize's first frame: analytics, attribution object kept, "MainStage" requested
    // The load is still a request here. The active scene changes in the next frame, which is why
    // the test steps one frame at a time.
    EXPECT_EQ(eng::SceneManager::pendingScene(), "MainStage");
    EXPECT_TRUE(eng::sdk::AnalyticsService::IsInitialized());

    Frames(1);
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "MainStage");
    EXPECT_EQ(eng::FindObjectOfType<Initialize>(), nullptr) << "the boot scene is gone";
    ASSERT_TRUE(GameParam::Instance());
    ASSERT_TRUE(SaveDataManager::Instance());
    ASSERT_TRUE(ExternalIntegrationManager::Instance());
    // The manager exists as soon as its scene is loaded, but readiness arrives later; it is
    // checked again after three more frames.
    EXPECT_FALSE(ExternalIntegrationManager::IsReadyVelmar());

    Frames(3);
    EXPECT_TRUE(ExternalIntegrationManager::IsReadyVelmar());
    const std::set<std::string> kept = RootNames(world().persistentScene());
    for (const char* name : {"Startup(Clone)", "FacebookSdk", "GameAnalytics", "AppsFlyerObject", "GameParam",
                             "SaveDataManager", "ExternalIntegrationManager"})
        EXPECT_TRUE(kept.count(name)) << name << " is kept across scene loads";

    const auto events = LoggedEvents();
    // Counting each pair, instead of comparing the whole list, leaves the order between the SDKs
    // open while still catching one that starts twice, which would give 2.
    for (std::pair<std::string, std::string> e : {std::pair<std::string, std::string>{"social", "initialize"},
                                                  {"social", "init_complete"},
                                                  {"social", "activate_app"},
                                                  {"analytics", "initialize"},
                                                  {"attribution", "initialize"},
                                                  {"publisher", "initialize"},
                                                  {"publisher", "ready"}})
        EXPECT_EQ(std::count(events.begin(), events.end(), e), 1) << e.first << " " << e.second;
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
}

TEST_F(StartupTest, KeptManagersSurviveAReloadAndTheirReloadedCopiesRemoveThemselves) {
    // This load completes inside the call, so the managers can be fetched without running a frame.
    // LoadScene further down needs a frame to take effect.
    ASSERT_TRUE(engine->LoadSceneNow("MainStage"));
    GameParam* param = GameParam::Instance();
    SaveDataManager* save = SaveDataManager::Instance();
    ExternalIntegrationManager* sdk = ExternalIntegrationManager::Instance();
    ASSERT_TRUE(param && save && sdk);
    // These values are set by hand on the first objects. If a reloaded copy took over, they would
    // be lost with the object that holds them.
    param->SetStageMax(5);
    param->SetCurrentStage(4);
    param->SetIsDebugStage(true);
    save->LoadSaveData();
    // The integration manager needs these frames to become ready; without them the readiness check
    // after the reload would prove nothing.
    Frames(3);

    eng::Log::Capture cap;
    eng::SceneManager::LoadScene("MainStage");
    Frames(1);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "dest GameParam")) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "dest SaveDataManager")) << cap.Dump();
    EXPECT_EQ(GameParam::Instance(), param);
    EXPECT_EQ(param->CurrentStage(), 4) << "the current stage is carried across the reload";
    EXPECT_TRUE(param->IsDebugStage());
    EXPECT_EQ(SaveDataManager::Instance(), save);
    EXPECT_TRUE(save->IsLoaded()) << "the save file is not read again";
    EXPECT_EQ(ExternalIntegrationManager::Instance(), sdk);
    EXPECT_TRUE(ExternalIntegrationManager::IsReadyVelmar()) << "the reloaded copy did not reset readiness";
    EXPECT_EQ(world().FindObjectsOfType<GameParam>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<ExternalIntegrationManager>().size(), 1u);

    int publisherInits = 0;
    // The raw line is searched, so the match needs the two keys side by side, in this order and
    // without spaces.
    for (const std::string& line : eng::sdk::SdkStandIns::Get().eventLog().lines())
        if (line.find(R"("sdk":"publisher","event":"initialize")") != std::string::npos) ++publisherInits;
    EXPECT_EQ(publisherInits, 1);
}

TEST_F(StartupTest, OfTwoManagersInASceneTheFirstStaysAndTheSecondGoes) {
    // The two start stages differ so that the survivor can be told by its value: 2 belongs to
    // First, and 5 would mean that Second had won.
    Boot(test::HeadlessConfig({Store({{"Scenes/Two.json", R"({"objects": [
        {"id": 1, "name": "First", "components": [{"type": "GameParam", "m_startStage": 2}]},
        {"id": 2, "name": "Second", "components": [{"type": "GameParam", "m_startStage": 5}]}]})"}})}));
    eng::Log::Capture cap;
    ASSERT_TRUE(engine->LoadSceneNow("Two"));
    ASSERT_TRUE(GameParam::Instance());
    EXPECT_EQ(GameParam::Instance()->gameObject()->name(), "First");
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "dest Second")) << cap.Dump();
    EXPECT_FALSE(cap.Contains(eng::LogLevel::Info, "dest First"));
    // The removal is announced during the load, but the objects are counted after a frame, when
    // the second one has gone.
    Frames(1);
    auto params = world().FindObjectsOfType<GameParam>();
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0]->CurrentStage(), 2);
}

TEST_F(StartupTest, AfterAReloadInstanceFindsTheManagerOfTheNewScene) {
    Boot(test::HeadlessConfig({Store({{"Scenes/Stage.json", R"({"objects": [
        {"id": 1, "name": "Params", "components": [{"type": "GameParam", "m_startStage": 3}]}]})"}})}));
    ASSERT_TRUE(engine->LoadSceneNow("Stage"));
    GameParam* old = GameParam::Instance();
    ASSERT_TRUE(old);
    // The id is copied now because the reload destroys the object, and the raw pointer may not be
    // read after that.
    const int oldId = old->GetInstanceID();
    eng::Ref<GameParam> oldRef(old);
    // 9 differs from the 3 stored in the scene, so reading 3 after the reload shows a new object
    // and not the old one carried over.
    old->SetCurrentStage(9);

    eng::Log::Capture cap;
    eng::SceneManager::LoadScene("Stage");
    Frames(1);
    EXPECT_FALSE(oldRef) << "a manager not kept across loads goes with its scene";
    GameParam* fresh = GameParam::Instance();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->GetInstanceID(), oldId);
    EXPECT_EQ(fresh->CurrentStage(), 3) << "created anew from the scene";
    EXPECT_FALSE(cap.Contains(eng::LogLevel::Info, "dest ")) << cap.Dump();

    // A destroyed registration is empty: the next read searches the scenes, and finds nothing when none is
    // left.
    world().DestroyImmediate(fresh->gameObject());
    EXPECT_EQ(GameParam::Instance(), nullptr);
    auto* added = eng::GameObject::Create("Later")->AddComponent<GameParam>();
    EXPECT_EQ(GameParam::Instance(), added);
}

}  // namespace
