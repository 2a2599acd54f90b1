// Follow-up labels, both families: the managers' sorting (the label taken first is drawn over the
// later ones) and how a refresh fills a style when its provider has nothing to say. World labels fall
// back to their default only when they have one and otherwise keep what they show; canvas labels always
// have a default, and a style without a provider is not touched by a refresh. World labels use a small
// template of this test (two texts and a sprite); canvas labels the shipped FollowUpLabelCanvas.
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "src/ui/FollowUpLabel.h"
#include "src/ui/FollowUpLabelManager.h"
#include "src/ui/UIFollowUpLabel.h"
#include "src/ui/UIFollowUpLabelManager.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The fixture writes a label template and a scene into a temporary store, boots the engine over it
// and hands every test one world manager, one canvas manager and a target transform. Most tests
// take a label, pass a shared settings list to Init, overwrite what the text shows and call
// UpdateValue to see what the refresh writes back. The sorting test instead reads sibling indices
// after ActiveLabelsSort. Init must come before the overwrite, because it puts the defaults on
// screen itself.
constexpr const char* kWorldLabel = R"({"objects": [
    {"id": 1, "name": "WorldLabel",
     "components": [{"type": "FollowUpLabel", "id": 2, "m_TextList": [{"ref": 11}, {"ref": 13}], "m_SpriteList": [{"ref": 21}]}]},
    {"id": 10, "parent": 1, "name": "Value",
     "components": [{"type": "TextMesh", "id": 11, "m_Text": "template", "m_FontSize": 5, "m_Color": "#FFFFFF",
                     "m_OutlineWidth": 0.1, "m_OutlineColor": "#000000"}]},
    {"id": 12, "parent": 1, "name": "Extra",
     "components": [{"type": "TextMesh", "id": 13, "m_Text": "extra", "m_FontSize": 5}]},
    {"id": 20, "parent": 1, "name": "Icon", "components": [{"type": "SpriteRenderer", "id": 21, "m_Color": "#FFFFFF"}]}]})";

// The prefab is named without its extension: it is the Prefabs/TestWorldLabel.json that SetUp
// writes, so the name here and the file name there must change together.
constexpr const char* kWorldScene = R"({"objects": [
    {"id": 1, "name": "Labels"},
    {"id": 2, "name": "LookAt", "transform": {"m_LocalPosition": [0, 10, -10]}},
    {"id": 3, "name": "Manager", "components": [{"type": "FollowUpLabelManager", "id": 4,
        "m_FollowUpLabelPrefab": "Prefabs/TestWorldLabel", "m_target": {"ref": 1}, "m_LookAtTarget": {"ref": 2}}]}]})";

class FollowUpLabelTest : public test::EngineTest {
protected:
    // Boots the engine itself because the store has to be among the mounts. The files are written
    // first, then the engine starts, and only then can the scene be loaded by name.
    void SetUp() override {
        const std::string store = test::TempDir("-store");
        std::filesystem::create_directories(store + "/Prefabs");
        std::filesystem::create_directories(store + "/Scenes");
        std::ofstream(store + "/Prefabs/TestWorldLabel.json") << kWorldLabel;
        std::ofstream(store + "/Scenes/WorldLabels.json") << kWorldScene;
        std::vector<std::string> mounts = eng::Resources::DefaultMounts();
        // The store is added in front of the default mounts instead of replacing them, since the
        // FollowUpLabelCanvas prefab loaded below is not written to the store.
        mounts.insert(mounts.begin(), store);
        Boot(test::HeadlessConfig(mounts));
        eng::Screen::SetSize(540, 960);
        ASSERT_TRUE(engine->LoadSceneNow("WorldLabels"));
        // The world manager comes from the scene, so Instance is asked only after the load; the
        // canvas manager is instantiated by hand below.
        world = FollowUpLabelManager::Instance();
        ASSERT_NE(world, nullptr);
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/UI/Screens/FollowUpLabelCanvas");
        ASSERT_NE(prefab, nullptr);
        canvas = eng::Instantiate(prefab->root())->GetComponent<UIFollowUpLabelManager>();
        ASSERT_NE(canvas, nullptr);
        target = eng::GameObject::Create("Target")->transform();
    }
    // A failed take is recorded without ending the test, because gtest's fatal checks cannot be
    // used in a function that returns a value. Callers therefore check the pointer before using
    // it.
    FollowUpLabel* TakeWorld() {
        FollowUpLabel* label = nullptr;
        EXPECT_TRUE(world->TryGetLabel(label));
        return label;
    }
    UIFollowUpLabel* TakeCanvas() {
        UIFollowUpLabel* label = nullptr;
        EXPECT_TRUE(canvas->TryGetLabel(label));
        return label;
    }

    // Plain pointers to objects living in the engine's world; the fixture does not delete them.
    FollowUpLabelManager* world = nullptr;
    UIFollowUpLabelManager* canvas = nullptr;
    eng::Transform* target = nullptr;
};

TEST_F(FollowUpLabelTest, SortingPutsTheFirstTakenLabelLastAmongItsSiblings) {
    // A braced list evaluates its elements from left to right, so index 0 is certain to be the
    // label taken first. The checks below depend on that.
    std::vector<FollowUpLabel*> worldLabels = {TakeWorld(), TakeWorld(), TakeWorld()};
    std::vector<UIFollowUpLabel*> canvasLabels = {TakeCanvas(), TakeCanvas(), TakeCanvas()};
    for (auto* l : worldLabels)
        ASSERT_NE(l, nullptr);
    for (auto* l : canvasLabels)
        ASSERT_NE(l, nullptr);
    world->ActiveLabelsSort();
    canvas->ActiveLabelsSort();
    // With three labels the first taken lands at sibling index 2 and the last at 0. The exact
    // numbers also require that no other sibling stands before the labels.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(worldLabels[static_cast<size_t>(i)]->transform()->GetSiblingIndex(), 2 - i);
        EXPECT_EQ(canvasLabels[static_cast<size_t>(i)]->transform()->GetSiblingIndex(), 2 - i);
    }
    // A label taken later goes in front of the others at the next sort.
    worldLabels.push_back(TakeWorld());
    canvasLabels.push_back(TakeCanvas());
    world->ActiveLabelsSort();
    canvas->ActiveLabelsSort();
    // The newest label takes index 0 and each earlier one moves up by one, so the first taken goes
    // from 2 to 3.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(worldLabels[static_cast<size_t>(i)]->transform()->GetSiblingIndex(), 3 - i);
        EXPECT_EQ(canvasLabels[static_cast<size_t>(i)]->transform()->GetSiblingIndex(), 3 - i);
    }
}

// One refresh of a font size: what the provider (if any) returns, the default (if any), and the size
// the text shows afterwards when it showed `shown` before.
struct SizeCase {
    const char* name;
    // False passes an empty function; true with an empty `provided` passes a function that returns
    // nothing. The two are separate cases, and canvas labels treat them differently.
    bool hasProvider;
    std::optional<float> provided;
    // May be empty only in the world cases; the canvas test dereferences it without a check.
    std::optional<float> fallback;
    // Differs from both the provided size and the default in every case, so the result tells which
    // source won or that nothing was written.
    float shown;
    float expected;
};

TEST_F(FollowUpLabelTest, AWorldLabelFallsBackToItsDefaultOnlyWhenItHasOne) {
    const std::vector<SizeCase> cases = {
        {"provider value wins over the default", true, 9.0f, 7.0f, 3.0f, 9.0f},
        {"provider value without a default", true, 9.0f, std::nullopt, 3.0f, 9.0f},
        {"provider has none: the default", true, std::nullopt, 7.0f, 3.0f, 7.0f},
        {"no provider: the default", false, std::nullopt, 7.0f, 3.0f, 7.0f},
        {"provider has none, no default: kept", true, std::nullopt, std::nullopt, 3.0f, 3.0f},
        {"neither: kept", false, std::nullopt, std::nullopt, 3.0f, 3.0f},
    };
    // One label serves all the cases; each pass replaces its settings through Init.
    FollowUpLabel* label = TakeWorld();
    ASSERT_NE(label, nullptr);
    // The template's m_TextList names component 11 first, so index 0 is the "Value" text.
    eng::TextMesh* text = label->TextList()[0].get();
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = std::make_shared<std::vector<FollowUpLabel::TextSettingsData>>();
        std::function<std::optional<float>()> provider;
        // The lambda refers to the case itself, which stays alive in `cases` for the whole loop.
        if (c.hasProvider) provider = [&c] { return c.provided; };
        // World settings take the value provider first, then the defaults for size, colour,
        // outline width and outline colour, then the providers in that same order. Here only the
        // size can have a default.
        settings->emplace_back([] { return std::string("12"); }, c.fallback, std::nullopt, std::nullopt,
                               std::nullopt, provider);
        label->Init(target, settings);
        // Set after Init, which would otherwise replace it with the default. With a default of 7
        // and no provider, the text goes from 3 back to 7 on the refresh.
        text->SetFontSize(c.shown);
        label->UpdateValue();
        EXPECT_FLOAT_EQ(text->fontSize(), c.expected);
        EXPECT_EQ(text->text(), "12");
    }
}

TEST_F(FollowUpLabelTest, ACanvasLabelFallsBackToItsDefaultAndLeavesStylesWithoutAProviderAlone) {
    const std::vector<SizeCase> cases = {
        {"provider value wins over the default", true, 40.0f, 30.0f, 20.0f, 40.0f},
        {"provider has none: the default", true, std::nullopt, 30.0f, 20.0f, 30.0f},
        {"no provider: left as shown", false, std::nullopt, 30.0f, 20.0f, 20.0f},
    };
    UIFollowUpLabel* label = TakeCanvas();
    ASSERT_NE(label, nullptr);
    eng::Text* text = label->TextList()[0].get();
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = std::make_shared<std::vector<UIFollowUpLabel::TextSettingsData>>();
        std::function<std::optional<float>()> provider;
        if (c.hasProvider) provider = [&c] { return c.provided; };
        // Canvas settings are ordered differently from world ones: the four defaults come first,
        // then the value provider, then the style providers.
        settings->emplace_back(
            *c.fallback, eng::Color32(255, 255, 255, 255), 0.0f, eng::Color32(0, 0, 0, 255),
            [] { return std::string("12"); }, provider);
        label->Init(target, settings);
        EXPECT_FLOAT_EQ(text->fontSize(), *c.fallback) << "Init always shows the defaults";
        // Init has just shown 30, so in the last case a size still at 20 after the refresh proves
        // that the default was not applied again.
        text->SetFontSize(c.shown);
        label->UpdateValue();
        EXPECT_FLOAT_EQ(text->fontSize(), c.expected);
    }
}

TEST_F(FollowUpLabelTest, EveryStyleOfAWorldLabelFallsBackOnItsOwnWhenItsProviderGoesQuiet) {
    FollowUpLabel* label = TakeWorld();
    ASSERT_NE(label, nullptr);
    // Every style provider captures this flag by reference, so flipping it silences them all at
    // once without a new Init.
    bool speaking = true;
    const eng::Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255),
        grey(90, 90, 90, 255);
    auto texts = std::make_shared<std::vector<FollowUpLabel::TextSettingsData>>();
    // Each default differs from what its provider returns (size 6 against 8, width 0.2 against
    // 0.4, red against green, blue against grey), so a style that kept the wrong one shows up.
    texts->emplace_back(
        [] { return std::string("x3"); }, 6.0f, red, 0.2f, blue,
        [&]() -> std::optional<float> { return speaking ? std::optional<float>(8.0f) : std::nullopt; },
        [&]() -> std::optional<eng::Color32> { return speaking ? std::optional(green) : std::nullopt; },
        [&]() -> std::optional<float> { return speaking ? std::optional<float>(0.4f) : std::nullopt; },
        [&]() -> std::optional<eng::Color32> { return speaking ? std::optional(grey) : std::nullopt; });
    auto sprites = std::make_shared<std::vector<FollowUpLabel::SpriteSettingsData>>();
    sprites->emplace_back(
        red, [&]() -> std::optional<eng::Color32> { return speaking ? std::optional(green) : std::nullopt; });
    label->Init(target, texts, sprites);
    eng::TextMesh* text = label->TextList()[0].get();
    eng::SpriteRenderer* sprite = label->SpriteList()[0].get();
    EXPECT_FLOAT_EQ(text->fontSize(), 6.0f) << "Init shows the defaults";
    // Compared as Color32, so the check is on whole channel values.
    EXPECT_EQ(eng::Color32(sprite->color()), red);

    label->UpdateValue();
    EXPECT_FLOAT_EQ(text->fontSize(), 8.0f);
    EXPECT_EQ(eng::Color32(text->color()), green);
    EXPECT_FLOAT_EQ(text->outlineWidth(), 0.4f);
    EXPECT_EQ(eng::Color32(text->outlineColor()), grey);
    EXPECT_EQ(eng::Color32(sprite->color()), green);

    // The text still shows the provider's values, such as size 8. The next refresh has to bring
    // back the defaults, not keep what was last shown.
    speaking = false;
    label->UpdateValue();
    EXPECT_FLOAT_EQ(text->fontSize(), 6.0f);
    EXPECT_EQ(eng::Color32(text->color()), red);
    EXPECT_FLOAT_EQ(text->outlineWidth(), 0.2f);
    EXPECT_EQ(eng::Color32(text->outlineColor()), blue);
    EXPECT_EQ(eng::Color32(sprite->color()), red);
    EXPECT_EQ(text->text(), "x3");
    EXPECT_EQ(label->TextList()[1]->text(), "extra") << "a text without settings keeps its content";
}

TEST_F(FollowUpLabelTest, ASettingWithoutAValueProviderClearsTheTextOnEveryRefresh) {
    FollowUpLabel* worldLabel = TakeWorld();
    UIFollowUpLabel* canvasLabel = TakeCanvas();
    ASSERT_TRUE(worldLabel && canvasLabel);
    auto worldTexts = std::make_shared<std::vector<FollowUpLabel::TextSettingsData>>();
    // The null is the value provider; all the other arguments are left out.
    worldTexts->emplace_back(nullptr);
    auto canvasTexts = std::make_shared<std::vector<UIFollowUpLabel::TextSettingsData>>();
    canvasTexts->emplace_back(30.0f, eng::Color32(255, 255, 255, 255), 0.0f, eng::Color32(0, 0, 0, 255),
                              nullptr);
    worldLabel->Init(target, worldTexts);
    canvasLabel->Init(target, canvasTexts);
    EXPECT_EQ(worldLabel->TextList()[0]->text(), "");
    EXPECT_EQ(canvasLabel->TextList()[0]->text(), "");
    // Init has already emptied both texts. Writing to them again shows that the refresh clears
    // them itself.
    worldLabel->TextList()[0]->SetText("stale");
    canvasLabel->TextList()[0]->SetText("stale");
    worldLabel->UpdateValue();
    canvasLabel->UpdateValue();
    EXPECT_EQ(worldLabel->TextList()[0]->text(), "");
    EXPECT_EQ(canvasLabel->TextList()[0]->text(), "");
}

}  // namespace
