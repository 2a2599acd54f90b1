#pragma once
// A test on the shipped game as a player starts it: the Boot scene, then "MainStage" run by its game
// manager up to the title of the chosen stage.
#include "engine/core/SceneManager.h"
#include "src/game/GameManager.h"
#include "tests/EngineFixture.h"

#include <fstream>
#include <string>

namespace test {

class BootedGameTest : public EngineTest {
protected:
    void SetUp() override {
        eng::EngineConfig cfg = HeadlessConfig();
        cfg.firstScene = "Boot";
        dataDir = cfg.dataDir;
        if (!savedRecord.empty()) std::ofstream(dataDir + "/savedata.json") << savedRecord;
        Boot(cfg);
    }
    // Steps until the title of a freshly built stage waits for its press (false after `limit` frames).
    bool RunToTitle(int limit = 3000) {
        for (int i = 0; i <= limit; ++i) {
            const GameManager* gm = GameManager::Instance();
            if (gm && gm->CurrentState() == GameManager::GameState::TitleWait &&
                eng::SceneManager::pendingScene().empty())
                return true;
            if (i < limit) Frames(1);
        }
        return false;
    }
    std::string savedRecord;  // when set before SetUp: the save file the game finds at its start
    std::string dataDir;      // the game's data folder (save file, event log)
};

}  // namespace test
