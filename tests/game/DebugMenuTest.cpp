// The debug menu and its widgets, built from the shipped templates: the layout stack, the template
// table, buttons, toggles and sliders bound to getters and setters, typed values and opening the menu.
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "src/boot/ProgramOptions.h"
#include "src/debug/DebugAccess.h"
#include "src/debug/DebugButton.h"
#include "src/debug/DebugMenu.h"
#include "src/debug/DebugOption.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Debugs::DebugMenu;
using Debugs::DebugParam;

// Checks the developer menu from both ends: widgets are added through the menu, then driven by
// simulated touches or by raising their events, and the checks look at the calls the bound setter
// recorded as well as at what the widget shows. Each fixture test works on its own instance of the
// menu template, with top holding the container that was current before any layout group was
// opened. DebugAccessTest adds the access switch, set before the DebugOption is created. The table
// and command-line tests need no menu and run as plain tests.
class DebugMenuTest : public test::EngineTest {
protected:
    // A failed ASSERT ends SetUp and gtest then skips the test body, so the tests can use menu and
    // top without checking them again.
    void SetUp() override {
        test::EngineTest::SetUp();
        eng::Screen::SetSize(540, 960);
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/UI/DebugMenu");
        ASSERT_NE(prefab, nullptr);
        root = eng::Instantiate(prefab->root());
        menu = root->GetComponent<DebugMenu>();
        ASSERT_NE(menu, nullptr);
        top = menu->CurrentParent();
        ASSERT_NE(top, nullptr);
    }
    // Touches the middle of a widget through the input system, so the touch has to find its
    // target, unlike Button::Press(). Corners 0 and 2 are diagonal and their average is the
    // centre: (100, 200) and (300, 260) give (200, 230). The world corners serve directly as
    // pointer position, which fits only a canvas whose world units are screen pixels.
    void Tap(eng::GameObject* target) {
        // A widget added a moment ago may not have its final rectangle yet, so the layout is
        // brought up to date before the corners are read.
        eng::UISystem::Current()->UpdateLayout();
        auto* rt = static_cast<eng::RectTransform*>(target->transform());
        std::array<eng::Vector3, 4> c;
        rt->GetWorldCorners(c);
        eng::Vector2 p((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        eng::Input::InjectPointerDown(p, true);
        // Press and release fall into separate frames, so the UI can handle the down before the up
        // arrives.
        Frames(1);
        eng::Input::InjectPointerUp(p);
        Frames(1);
    }
    eng::GameObject* root = nullptr;
    DebugMenu* menu = nullptr;
    eng::Transform* top = nullptr;
};

TEST_F(DebugMenuTest, WidgetsGoIntoTheCurrentContainerOfTheLayoutStack) {
    auto* row = menu->BeginHorizontalLayoutGroup();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->transform()->parent(), top);
    EXPECT_EQ(menu->CurrentParent(), row->transform());
    auto* space = menu->AddSpace();
    auto* column = menu->BeginVerticalLayoutGroup();
    auto* button = menu->AddButton("A", nullptr);
    // Closes the column only: the row is current again, so the grid opened next becomes the
    // column's sibling and not its child.
    menu->EndLayoutGroup();
    auto* grid = menu->BeginGridLayoutGroup();
    menu->EndLayoutGroup();
    menu->EndLayoutGroup();
    auto* after = menu->AddButton("B", nullptr);
    ASSERT_NE(space, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(space->transform()->parent(), row->transform());
    EXPECT_EQ(column->transform()->parent(), row->transform());
    EXPECT_EQ(button->transform()->parent(), column->transform());
    EXPECT_EQ(grid->transform()->parent(), row->transform());
    EXPECT_EQ(after->transform()->parent(), top);
    EXPECT_EQ(menu->CurrentParent(), top);
}

TEST_F(DebugMenuTest, EndingAtTheTopWarnsAndStays) {
    // The capture has to exist before the call whose message it is to catch.
    eng::Log::Capture cap;
    menu->EndLayoutGroup();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "これ以上階層を上がれません."));
    EXPECT_EQ(menu->CurrentParent(), top);
    EXPECT_EQ(menu->AddButton("still here", nullptr)->transform()->parent(), top);
}

TEST(DebugParamTest, EntriesOutsideTheTableAreRefusedWithTheirName) {
    DebugParam p;
    // The enum value is the index into the table. With three entries Button, at index 2, is the
    // last one that resolves, and GridLayoutGroup already falls outside.
    p.m_UIDatas.resize(3);
    EXPECT_EQ(p.GetUIData(DebugParam::UIType::Button), &p.m_UIDatas[2]);
    eng::Log::Capture cap;
    EXPECT_EQ(p.GetUIData(DebugParam::UIType::GridLayoutGroup), nullptr);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "無効な番号です。UIType[GridLayoutGroup]")) << cap.Dump();
    EXPECT_EQ(p.GetUIData(static_cast<DebugParam::UIType>(42)), nullptr);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "無効な番号です。UIType[42]"));
    // A negative value needs its own check: a test against the size alone, done in signed numbers,
    // would let -1 through and read before the first entry.
    EXPECT_EQ(p.GetUIData(static_cast<DebugParam::UIType>(-1)), nullptr);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "UIType[-1]"));
}

TEST_F(DebugMenuTest, ButtonRunsItsActionAndShowsItsLabel) {
    int runs = 0;
    auto* b = menu->AddButton("Reload", [&] { ++runs; });
    ASSERT_NE(b, nullptr);
    auto* label = b->gameObject()->GetComponentInChildren<eng::Text>();
    EXPECT_EQ(label->text(), "Reload");
    Tap(b->gameObject());
    EXPECT_EQ(runs, 1);
    b->UpdateText("Change <color=\"black\"><u>Dragon</u></color>");
    EXPECT_EQ(label->text(), "Change <color=\"black\"><u>Dragon</u></color>");
    // A destroyed widget no longer listens to its button.
    eng::Button* button = b->Button();
    // Only the widget component is destroyed, so the eng::Button pointer, fetched while the widget
    // still lived, stays usable. The count is compared with its earlier value because the button
    // may have other listeners.
    size_t listeners = button->onClick().listenerCount();
    eng::Object::DestroyImmediate(b);
    EXPECT_EQ(button->onClick().listenerCount(), listeners - 1);
    button->Press();
    EXPECT_EQ(runs, 1);
}

TEST_F(DebugMenuTest, ToggleInitReportsTheBoundValueEvenWhenItAlreadyMatches) {
    bool value = false;  // the template's toggle starts off too
    // The setter only records and never writes value, so the list shows exactly which calls the
    // toggle made.
    std::vector<bool> set;
    auto* t = menu->AddToggle("Hide", [&] { return value; }, [&](bool v) { set.push_back(v); });
    ASSERT_NE(t, nullptr);
    EXPECT_THAT(set, testing::ElementsAre(false)) << "forced on Init";
    t->UpdateValue(false);
    EXPECT_THAT(set, testing::ElementsAre(false)) << "nothing new to show";
    value = true;
    t->UpdateValue(false);
    EXPECT_THAT(set, testing::ElementsAre(false, true));
    EXPECT_TRUE(t->Toggle()->isOn());
    auto* image = t->gameObject()->GetComponent<eng::Image>();
    // Compared as bytes, since a colour channel held as a fraction, such as 155/255 for 0x9B, is a
    // poor match for exact comparison.
    EXPECT_EQ(eng::Color32(image->color()), eng::Color32(0x9B, 0xE3, 0x9B, 255)) << "the on colour";
    Tap(t->gameObject());  // the player flips it
    EXPECT_THAT(set, testing::ElementsAre(false, true, false));
    EXPECT_EQ(eng::Color32(image->color()), eng::Color32(0xC8, 0xCD, 0xD6, 255)) << "the off colour";
}

TEST_F(DebugMenuTest, IntSliderShowsTitleAndValueAndBindsBothWays) {
    int stage = 3;
    std::vector<int> set;
    auto* s = menu->AddIntSlider("StageId", [&] { return stage; }, [&](int v) { set.push_back(v); }, 1, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Slider()->wholeNumbers());
    EXPECT_EQ(s->Slider()->minValue(), 1);
    EXPECT_EQ(s->Slider()->maxValue(), 5);
    EXPECT_EQ(s->Slider()->value(), 3);
    // Only the last report counts here; how often the setter runs while the slider is being set up
    // is left open.
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back(), 3);
    eng::Text* text = s->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<eng::Text>();
    EXPECT_EQ(text->text(), "StageId: 3");

    // Already showing the bound value: no label change, no setter call.
    set.clear();
    // A marker text: if UpdateValue wrote the label again, even with the same value, the marker
    // would be gone.
    text->SetText("untouched");
    s->UpdateValue(false);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(text->text(), "untouched");

    // Typing 7 into a 1..5 slider sets 5.
    s->InputField()->onEndEdit().Invoke("7");
    EXPECT_EQ(s->Slider()->value(), 5);
    EXPECT_THAT(set, testing::ElementsAre(5));
    EXPECT_EQ(text->text(), "StageId: 5");
    // Text that is no number is ignored.
    for (const char* bad : {"", "abc", "2.5", "1e3", "+-2", "99999999999"}) s->InputField()->onEndEdit().Invoke(bad);
    // A parser that stops at the first odd character would read "2.5" as 2 and "1e3" as 1, and
    // each would add an entry. The last text is a whole number but too large for a 32-bit int.
    EXPECT_THAT(set, testing::ElementsAre(5));
    // Surrounding spaces and a single plus sign are accepted, so this is 2.
    s->InputField()->onEndEdit().Invoke(" +2 ");
    EXPECT_THAT(set, testing::ElementsAre(5, 2));
}

// With minimum and maximum both 0 every typed number is clamped to 0, 3 from above and -4 from
// below. The setter may be called or not, but never with another value.
TEST_F(DebugMenuTest, IntSliderWithAnEmptyRangeHoldsZero) {
    std::vector<int> set;
    auto* s = menu->AddIntSlider("MonsterStep", [] { return 0; }, [&](int v) { set.push_back(v); }, 0, 0);
    ASSERT_NE(s, nullptr);
    for (const char* typed : {"3", "-4", "0"}) s->InputField()->onEndEdit().Invoke(typed);
    EXPECT_EQ(s->Slider()->value(), 0);
    for (int v : set) EXPECT_EQ(v, 0);
}

TEST_F(DebugMenuTest, FloatSliderUsesTheShortestNumberText) {
    float speed = 0.5f;
    std::vector<float> set;
    auto* s = menu->AddFloatSlider("Speed", [&] { return speed; }, [&](float v) { set.push_back(v); }, 0, 2);
    ASSERT_NE(s, nullptr);
    eng::Text* text = s->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<eng::Text>();
    EXPECT_EQ(text->text(), "Speed: 0.5");
    s->InputField()->onEndEdit().Invoke("2");
    EXPECT_EQ(text->text(), "Speed: 2");
    s->InputField()->onEndEdit().Invoke("0.1");
    EXPECT_EQ(text->text(), "Speed: 0.1");
    // Common float parsers accept "nan", and since comparisons with it are false it can slip
    // through a clamp, so it has to be refused explicitly.
    s->InputField()->onEndEdit().Invoke("nan");
    s->InputField()->onEndEdit().Invoke("fast");
    EXPECT_THAT(set, testing::ElementsAre(0.5f, 2.0f, 0.1f));
}

// Alpha and blocksRaycasts must change together: a background that is merely transparent would
// still swallow the touches meant for the game. ToggleOpen returns the new state.
TEST_F(DebugMenuTest, ToggleOpenShowsTheBackgroundAndCatchesTouchesOnlyWhileOpen) {
    auto* bg = root->transform()->Find("Bg")->gameObject()->GetComponent<eng::CanvasGroup>();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(menu->ToggleOpen());
    EXPECT_EQ(bg->alpha(), 1.0f);
    EXPECT_TRUE(bg->blocksRaycasts());
    EXPECT_FALSE(menu->ToggleOpen());
    EXPECT_EQ(bg->alpha(), 0.0f);
    EXPECT_FALSE(bg->blocksRaycasts());
}

TEST_F(DebugMenuTest, AMenuButtonOpensTheMenuByTouch) {
    auto* open = menu->AddButton("Debug Menu", [this] { menu->ToggleOpen(); });
    Tap(open->gameObject());
    EXPECT_TRUE(menu->IsOpen());
    Tap(open->gameObject());  // the button lies above the background: still reachable
    EXPECT_FALSE(menu->IsOpen());
}

// The menu is for developers: without access the options build nothing and the menu's canvas stays
// off (no "Debug Menu" button on any screen); with access the button row is there.
class DebugAccessTest : public DebugMenuTest, public testing::WithParamInterface<bool> {
protected:
    // The access flag is static and outlives the test, so it is switched off again before later
    // tests run.
    void TearDown() override {
        Debugs::DebugAccess::SetEnabled(false);
        DebugMenuTest::TearDown();
    }
};

TEST_P(DebugAccessTest, TheMenuShowsOnlyWithDeveloperAccess) {
    const bool access = GetParam();
    Debugs::DebugAccess::SetEnabled(access);
    eng::GameObject::Create("DebugOption")->AddComponent<Debugs::DebugOption>();
    Frames(2);
    EXPECT_EQ(root->activeInHierarchy(), access);
    std::vector<std::string> labels;
    // Inactive objects are included in both searches. Without that the list would be empty
    // whenever the canvas is off, and the check for no access would pass even if the buttons had
    // been built.
    for (Debugs::DebugButton* button : eng::FindObjectsOfType<Debugs::DebugButton>(true))
        if (const auto* text = button->gameObject()->GetComponentInChildren<eng::Text>(true)) labels.push_back(text->text());
    if (access)
        EXPECT_THAT(labels, testing::Contains("Debug Menu"));
    else
        EXPECT_THAT(labels, testing::IsEmpty());
}

// Bool() yields false and true, and the lambda turns them into readable names, such as
// Access/DebugAccessTest.TheMenuShowsOnlyWithDeveloperAccess/Player.
INSTANTIATE_TEST_SUITE_P(Access, DebugAccessTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Developer" : "Player");
                         });

TEST(DebugAccessOptionTest, TheOptionOrADebugBuildGivesAccess) {
    EXPECT_FALSE(Debugs::DebugAccess::Decide(false, false));
    EXPECT_TRUE(Debugs::DebugAccess::Decide(true, false));
    EXPECT_TRUE(Debugs::DebugAccess::Decide(false, true));
    struct Case {
        std::vector<std::string> args;
        bool debug;
    };
    const Case cases[] = {{{"monster-rush"}, false},
                          {{"monster-rush", "--debug"}, true},
                          {{"monster-rush", "--headless", "--debug", "--frames", "3"}, true}};
    for (const Case& c : cases) {
        // The pointers refer to the strings inside the case table, which outlives the call. The
        // const_cast only fits the argv signature, so Parse must not write through them.
        std::vector<char*> argv;
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // A new object for each case, so that a debug flag set by one command line cannot carry
        // over to the next.
        ProgramOptions options;
        EXPECT_EQ(options.Parse(static_cast<int>(argv.size()), argv.data()), -1);
        // The argument count tells the cases apart in a failure message: 1, 2 and 5.
        EXPECT_EQ(options.debug, c.debug) << c.args.size();
    }
}

}  // namespace
