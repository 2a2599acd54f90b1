// The player's sound choice: kept in its own settings file beside the save, read back after a restart
// of the game, applied to the master volume, and a broken file falls back to the defaults with a warning.
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/common/GameSounds.h"
#include "src/common/SaveDataManager.h"
#include "src/common/SoundSettings.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class SoundSettingsTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        dataDir = eng::Application::persistentDataPath();
    }
    // A fresh stand-in for the stage scene's sound object (it reads the settings as it wakes).
    GameSounds* NewSounds() {
        auto* go = eng::GameObject::Create("GameSounds");
        return go->AddComponent<GameSounds>();
    }
    // The game closes and starts again on the same data folder.
    void Restart() {
        engine.reset();
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.firstScene = "";
        cfg.seed = 1;
        cfg.fixedFrameTime = 1.0f / 60.0f;
        cfg.dataDir = dataDir;  // the same folder, kept as it is
        Boot(std::move(cfg));
    }
    std::string SettingsPath() const { return dataDir + "/" + SoundSettings::FILE_NAME; }
    std::string dataDir;
};

TEST_F(SoundSettingsTest, TheChoiceSurvivesARestartAndLeavesTheSaveFileAlone) {
    GameSounds* sounds = NewSounds();
    EXPECT_TRUE(sounds->IsSoundOn()) << "sound is on the first time";
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
    sounds->SetSoundOn(false);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.0f);
    ASSERT_TRUE(fs::exists(SettingsPath()));
    EXPECT_FALSE(fs::exists(dataDir + "/" + Common::SaveManagment::SaveDataManager::FILE_NAME)) << "the save file is not the settings file";

    Restart();
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f) << "a new engine starts at full volume";
    sounds = NewSounds();
    EXPECT_FALSE(sounds->IsSoundOn());
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.0f);
    sounds->SetSoundOn(true);

    Restart();
    EXPECT_TRUE(NewSounds()->IsSoundOn());
}

TEST_F(SoundSettingsTest, ABrokenFileFallsBackToTheDefaultsWithAWarning) {
    struct Case {
        const char* what;
        const char* text;
        const char* problem;
    };
    const Case cases[] = {{"not JSON", "{\"sound\": fal", "is not valid JSON"},
                          {"not an object", "[false]", "is not a JSON object"},
                          {"not a flag", "{\"sound\": \"off\"}", "not true or false"},
                          {"empty", "", "is not valid JSON"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(SettingsPath(), c.text);
        eng::Log::Capture cap;
        const SoundSettings settings = SoundSettings::Load(SettingsPath());
        EXPECT_TRUE(settings.isSoundOn);
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, c.problem)) << cap.Dump();
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
    }
    // The game goes on with the defaults, and the next choice writes a good file over the broken one.
    WriteText(SettingsPath(), "garbage");
    GameSounds* sounds = NewSounds();
    EXPECT_TRUE(sounds->IsSoundOn());
    sounds->SetSoundOn(false);
    eng::Log::Capture cap;
    EXPECT_FALSE(SoundSettings::Load(SettingsPath()).isSoundOn);
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 0) << cap.Dump();
}

TEST_F(SoundSettingsTest, AMissingFileIsTheDefaultsWithoutAWord) {
    eng::Log::Capture cap;
    EXPECT_TRUE(SoundSettings::Load(SettingsPath()).isSoundOn);
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning) + cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
}

}  // namespace
