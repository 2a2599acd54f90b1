// mr_save_writer: saves the player's progress again and again until it is killed, for the test that kills
// the game in the middle of saving (tests/game/BadInputTest.cpp).
//
//   mr_save_writer <data folder>
//
// It loads "savedata.json" from the folder as the game does, then records one finished play after another
// and saves after each, writing "saved N\n" to standard output once the save of the N-th play has returned.
// Every record it writes satisfies stage_id == stage_clear_count == the sum of the stages' clear_count, so
// a reader can tell a whole record from a mix of two. Exit status 1 when a save fails.
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/common/SaveDataManager.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mr_save_writer <data folder>\n");
        return 2;
    }
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    eng::EngineConfig config;
    config.headless = true;
    config.firstScene = "";
    config.seed = 1;
    config.dataDir = argv[1];
    config.assetDirs = {argv[1]};  // no game content is needed to save
    eng::Engine engine(config);
    if (!engine.Start()) return 1;

    using Common::SaveManagment::SaveDataManager;
    auto* manager = eng::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    manager->LoadSaveData();
    for (;;) {
        SaveData& data = manager->SaveData();
        data.WriteStageClear(data.stage_clear_count % 5 + 1, 5, 0);
        data.stage_id = data.stage_clear_count;
        if (!manager->SaveCurrentProgress()) return 1;
        const std::string line = "saved " + std::to_string(data.stage_clear_count) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
}
