// The debug menu's stage picker in the running game (Boot scene, the real "MainStage"): a stage chosen
// on the slider and played with "GO!" is the stage the reloaded scene builds, and it replaces the saved
// stage, so a later plain reload and the save file both keep it.
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "src/common/SaveDataManager.h"
#include "src/debug/DebugAccess.h"
#include "src/debug/DebugButton.h"
#include "src/debug/DebugIntSlider.h"
#include "src/debug/DebugOption.h"
#include "src/game/GameManager.h"
#include "src/game/GameParam.h"
#include "tests/game/BootedGameTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Common::SaveManagment::SaveDataManager;
using Debugs::DebugOption;

class DebugOptionStageTest : public test::BootedGameTest {
protected:
    // A developer's run (the menu is built only with access) of a player who has cleared the first
    // stage: the save file says stage 2 comes next.
    void SetUp() override {
        Debugs::DebugAccess::SetEnabled(true);
        savedRecord =
            R"({"stage_id":2,"stage_clear_count":1,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0}],)"
            R"("once":true,"isFirstClear":false})";
        test::BootedGameTest::SetUp();
    }
    void TearDown() override {
        test::BootedGameTest::TearDown();
        Debugs::DebugAccess::SetEnabled(false);
    }
    // The "GO!" button among the debug menu's entries.
    static eng::Button* GoButton(const DebugOption* option) {
        std::vector<Debugs::DebugButton*> buttons;
        option->Content()->GetComponentsInChildren(buttons, true);
        for (Debugs::DebugButton* b : buttons) {
            const auto* label = b->gameObject()->GetComponentInChildren<eng::Text>(true);
            if (label && label->text() == "GO!") return b->Button();
        }
        return nullptr;
    }
    nlohmann::json SaveFile() const {
        std::ifstream in(dataDir + "/savedata.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
};

TEST_F(DebugOptionStageTest, GoPlaysTheChosenStageAndMakesItTheSavedStage) {
    ASSERT_TRUE(RunToTitle());
    GameParam* param = GameParam::Instance();
    SaveDataManager* save = SaveDataManager::Instance();
    ASSERT_TRUE(param && save);
    ASSERT_GE(param->StageMax(), 3) << "the shipped game has at least three stages";
    ASSERT_EQ(param->CurrentStage(), 2) << "the saved stage is played";

    auto* option = eng::FindObjectOfType<DebugOption>();
    ASSERT_NE(option, nullptr);
    option->OnClickDebugMenu();  // open: the pickers read the live values
    ASSERT_TRUE(option->Content()->activeSelf());
    ASSERT_NE(option->StageIdSlider(), nullptr);
    EXPECT_EQ(option->StageIdSlider()->Slider()->maxValue(), param->StageMax());
    EXPECT_EQ(option->StageIdSlider()->Slider()->value(), 2) << "the picker shows the current stage";
    option->StageIdSlider()->Slider()->SetValue(3);  // the tester drags the slider to 3
    EXPECT_EQ(option->TempStageId(), 3);
    EXPECT_EQ(param->CurrentStage(), 2) << "choosing alone changes nothing";

    eng::Button* go = GoButton(option);
    ASSERT_NE(go, nullptr);
    go->Press();
    EXPECT_EQ(param->CurrentStage(), 3);
    EXPECT_EQ(eng::SceneManager::pendingScene(), "MainStage") << "GO! reloads the stage scene";
    Frames(1);

    ASSERT_TRUE(RunToTitle());
    EXPECT_EQ(GameParam::Instance(), param) << "the parameters survive the reload";
    EXPECT_EQ(param->CurrentStage(), 3) << "the reloaded scene builds the chosen stage";
    EXPECT_FALSE(param->IsDebugStage()) << "the choice overrides the saved stage once";
    EXPECT_EQ(SaveDataManager::Instance()->SaveData().stage_id, 3) << "the chosen stage is the saved stage";

    // A plain reload now takes the stage from the save data, which holds the choice.
    auto* reloaded = eng::FindObjectOfType<DebugOption>();
    ASSERT_NE(reloaded, nullptr);
    reloaded->OnClickReloadScene();
    Frames(1);
    ASSERT_TRUE(RunToTitle());
    EXPECT_EQ(param->CurrentStage(), 3);

    // What the game writes to the save file carries the chosen stage.
    ASSERT_TRUE(SaveDataManager::Instance()->SaveCurrentProgress());
    const nlohmann::json file = SaveFile();
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["stage_id"], 3);
}

}  // namespace
