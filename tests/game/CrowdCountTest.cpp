// The crowd count over the running group: the number follows every change of the group (monsters
// added, removed, multiplied, divided, down to none), pops on each change and settles again, and stands
// above the group's gauge point; a panel's result floats up only from a panel that acted. Played on the
// bare units stage with the game's label template.
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/text/FontAtlas.h"
#include "src/stage/NumberPanel.h"
#include "src/stage/RiseAndFallPanel.h"
#include "src/ui/FollowUpLabelManager.h"
#include "src/ui/PanelResultPopups.h"
#include "src/stage/StageManager.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/ui/CrowdCountLabel.h"
#include "src/ui/FollowUpLabel.h"
#include "src/units/PlayerGroup.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Op = NumberPanel::OperatorType;

class CrowdCountTest : public test::EngineTest {
protected:
    void SetUp() override {
        std::vector<std::string> mounts = eng::Resources::DefaultMounts();
        mounts.insert(mounts.begin(), test::FixturesDir() + "/units");
        mounts.insert(mounts.begin(), test::FixturesDir() + "/feel");
        eng::EngineConfig cfg = test::HeadlessConfig(mounts);
        cfg.firstScene = "CrowdStage";
        Boot(std::move(cfg));
        Frames(1);
        stage = eng::FindObjectOfType<StageManager>();
        group = eng::FindObjectOfType<PlayerGroup>();
        count = eng::FindObjectOfType<CrowdCountLabel>();
        ASSERT_TRUE(stage && group && count);
        count->SetGroup(group);
        count->SetAlwaysDisplay(true);
        stage->Init();
        StageSettingsDataTable::Data settings;
        settings.StageId = 1;
        stage->Create({}, settings);
        Frames(1);
        ASSERT_NE(count->Label(), nullptr);
    }
    // What a rise-and-fall panel does to the group: the operator gives the new number.
    void Apply(Op op, int value) {
        const int target = NumberPanel::Calculate(op, group->Count(), value);
        if (target > group->Count()) group->Add(target - group->Count());
        else group->Remove(group->Count() - target);
    }
    std::string Shown() const {
        const auto& texts = count->Label()->TextList();
        return texts.empty() || !texts[0] ? std::string("<no text>") : texts[0]->text();
    }
    StageManager* stage = nullptr;
    PlayerGroup* group = nullptr;
    CrowdCountLabel* count = nullptr;
};

TEST_F(CrowdCountTest, TheNumberFollowsEveryChangeOfTheGroup) {
    EXPECT_EQ(Shown(), CrowdCountLabel::CountText(group->Count()));
    struct Step {
        const char* what;
        Op op;
        int value;
    };
    const Step steps[] = {{"add", Op::Plus, 7},      {"remove", Op::Minus, 3}, {"multiply", Op::Multiply, 3},
                          {"divide", Op::Divide, 4}, {"to none", Op::Minus, 1000}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = group->Count();
        Apply(s.op, s.value);
        const int expected = std::max(0, NumberPanel::Calculate(s.op, before, s.value));
        ASSERT_EQ(group->Count(), expected);
        Frames(1);
        EXPECT_EQ(Shown(), CrowdCountLabel::CountText(expected));
        EXPECT_EQ(count->ShownCount(), expected);
    }
    EXPECT_EQ(Shown(), "<b>0</b>");
}

TEST_F(CrowdCountTest, EachChangePopsTheNumberAndItSettlesBack) {
    Frames(30);
    EXPECT_FLOAT_EQ(count->CurrentScale(), 1.0f);
    group->Add(5);
    Frames(8);  // about half of the pop
    EXPECT_GT(count->CurrentScale(), 1.2f);
    Frames(30);
    EXPECT_FLOAT_EQ(count->CurrentScale(), 1.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(count->CurrentScale(), 1.0f) << "no change, no pop";
}

// Once the number is up, later counts (each digit, and the pop's swell) lay out from glyphs already in
// the atlas, and a frame whose count did not change lays nothing out at all.
TEST_F(CrowdCountTest, LaterCountsNeedNoNewGlyphsAndAnUnchangedCountIsNotLaidOutAgain) {
    Frames(2);
    const auto& texts = count->Label()->TextList();
    ASSERT_FALSE(texts.empty());
    eng::TextMesh* text = texts[0].get();
    ASSERT_NE(text, nullptr);
    eng::FontAtlas& atlas = eng::FontAtlas::Default();
    const int glyphs = atlas.glyphCount();
    const int adds[] = {1, 10, 100, 234, 567, 89};  // every digit appears at least once
    for (int add : adds) {
        SCOPED_TRACE(add);
        group->Add(add);
        Frames(1);
        ASSERT_EQ(Shown(), CrowdCountLabel::CountText(group->Count()));
        EXPECT_EQ(atlas.glyphCount(), glyphs) << "no glyph rasterised for a new count";
    }
    const uint64_t layouts = text->layoutCount();
    Frames(40);  // the last pop plays out and settles
    EXPECT_EQ(text->layoutCount(), layouts) << "the pop scales the text, it never lays it out again";
    group->Remove(1);
    Frames(1);
    ASSERT_EQ(Shown(), CrowdCountLabel::CountText(group->Count()));
    EXPECT_EQ(text->layoutCount(), layouts + 1) << "a new count is laid out once";
}

TEST_F(CrowdCountTest, TheNumberStandsAboveTheGaugePointAndTheCrowd) {
    group->Add(40);
    Frames(2);
    const auto& texts = count->Label()->TextList();
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(group->LevelGaugePoint());
    const eng::Vector3 text = texts[0]->transform()->position();
    const eng::Vector3 gauge = group->LevelGaugePoint()->position();
    EXPECT_GT(text.y, gauge.y + 0.5f);
    EXPECT_NEAR(text.x, gauge.x, 0.5f);
}

// A panel's result floats up only when the panel acted (its board vanished), rises, and gives its
// label back when it has faded.
TEST_F(CrowdCountTest, APanelResultFloatsUpOnlyWhenThePanelActedAndThenGoesBack) {
    auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Stage/RiseAndFallPanel");
    ASSERT_NE(prefab, nullptr);
    auto* panel = eng::Instantiate(prefab->root())->GetComponent<RiseAndFallPanel>();
    ASSERT_NE(panel, nullptr);
    panel->SetValue(NumberPanel::OperatorType::Plus, 8);
    auto* popups = eng::GameObject::Create("PanelResults")->AddComponent<PanelResultPopups>();
    const FollowUpLabelManager* labels = FollowUpLabelManager::Instance();
    ASSERT_TRUE(labels && labels->Pool());
    const size_t taken = labels->Pool()->ActiveList().size();

    popups->OnPanelHit(panel);  // the group refused it: the board is still there
    EXPECT_EQ(popups->ActiveCount(), 0);

    panel->HideElements(true);
    popups->OnPanelHit(panel);
    ASSERT_EQ(popups->ActiveCount(), 1);
    EXPECT_EQ(popups->PopupText(0), "+8");
    EXPECT_EQ(labels->Pool()->ActiveList().size(), taken + 1);
    Frames(1);
    FollowUpLabel* label = labels->Pool()->ActiveList().back().get();
    ASSERT_NE(label, nullptr);
    const float y0 = label->transform()->position().y;
    Frames(20);
    EXPECT_GT(label->transform()->position().y, y0 + 0.5f) << "it rises from the panel";
    Frames(60);
    EXPECT_EQ(popups->ActiveCount(), 0);
    EXPECT_EQ(labels->Pool()->ActiveList().size(), taken) << "the label went back to the pool";
}

}  // namespace
