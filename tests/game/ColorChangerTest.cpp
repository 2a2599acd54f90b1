// Colour sequences (UIColorChanger and the graphic and sprite changers) and canvas group fades
// (UICanvasGroupAlphaChanger): step timing, restarts from the colour shown, looping, events, and the
// end event of alpha fades.
#include "engine/render/SpriteRenderer.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneFile.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/ColorChangerSettingAsset.h"
#include "src/ui/ColorListAsset.h"
#include "src/ui/UICanvasGroupAlphaChanger.h"
#include "src/ui/UIColorChanger.h"
#include "src/ui/UIMaskableGraphicColorChanger.h"
#include "src/ui/UISpriteRendererColorChanger.h"
#include "tests/EngineFixture.h"
#include "tests/game/GameTestHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using test::SetField;

using eng::Color32;

const Color32 kBlack{0, 0, 0, 255};
const Color32 kRed{255, 0, 0, 255};
const Color32 kGreen{0, 255, 0, 255};
const Color32 kBlue{0, 0, 255, 255};

// One entry of a sequence: the colour, then the seconds spent blending to it and the seconds it is
// held.
struct Step {
    Color32 color;
    float transition, display;
};

// Fills the asset's fields directly, so no settings file is needed. The transition curve keeps its
// default, and an empty step list gives an asset that has a default colour but no entries.
std::shared_ptr<ColorChangerSettingAsset> Sequence(Color32 def, std::vector<Step> steps) {
    auto a = std::make_shared<ColorChangerSettingAsset>();
    a->_defaultColor = def;
    for (const Step& s : steps) {
        ColorInfo i;
        i._color = s.color;
        i._transitionTime = s.transition;
        i._displayTime = s.display;
        a->_colorInfoList.push_back(i);
    }
    return a;
}

// Records every colour the changer reports, in the order raised, so a test can check the exact run
// of updates and not just the final colour.
class ColorChangerTest : public test::EngineTest {
protected:
    // A changer on an inactive object whose sequence is set before it wakes.
    template <class T>
    T* Make(std::shared_ptr<ColorChangerSettingAsset> asset, bool loop = false) {
        auto* go = eng::GameObject::Create("Changer");
        // Inactive before the component is added, so the changer does not wake until its loop
        // flag, sequence and handlers are in place.
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        c->IsLoop = loop;
        c->SetColorInfo(asset);
        // The handlers go on after SetColorInfo, so nothing raised by that call reaches the lists;
        // only what follows from activation onwards is recorded.
        c->UpdateEvent.Add([this](Color32 col) { updates.push_back(col); });
        c->EndEvent.Add([this](Color32 col) { ends.push_back(col); });
        c->StartEvent.Add([this](Color32 col) { starts.push_back(col); });
        go->SetActive(true);
        return c;
    }
    std::vector<Color32> updates, ends, starts;
};

TEST_F(ColorChangerTest, StartShowsTheDefaultColour) {
    auto* c = Make<UIColorChanger>(Sequence(kBlack, {{kRed, 0, 0}}));
    // Drops whatever activation raised inside Make, so the one entry expected below comes from the
    // first frame.
    starts.clear();
    Frames(1);
    EXPECT_THAT(starts, testing::ElementsAre(kBlack));
    EXPECT_EQ(c->CurrentColor(), kBlack);
    EXPECT_FALSE(c->IsChanging());
}

TEST_F(ColorChangerTest, ZeroTransitionReachesItsColourAtOnceAndZeroDisplayMovesOnTwoFramesLater) {
    auto* c = Make<UIColorChanger>(Sequence(kBlack, {{kRed, 0, 0}, {kGreen, 0, 0}}));
    Frames(1);
    c->ChangeStart();  // the first run happens inside this call
    EXPECT_TRUE(c->IsChanging());
    // A step reports the colour it starts from and then the blended one. With a zero transition
    // the blend is already complete, so this one call yields black and then red.
    EXPECT_THAT(updates, testing::ElementsAre(kBlack, kRed));
    Frames(1);
    EXPECT_THAT(updates, testing::ElementsAre(kBlack, kRed, kRed));
    Frames(1);  // the red step is over: the green step starts from red
    EXPECT_THAT(updates, testing::ElementsAre(kBlack, kRed, kRed, kRed, kRed));
    Frames(1);
    EXPECT_EQ(updates.back(), kGreen);
    // Enough frames for the green step's zero display time to run out. The end event then carries
    // the last step's colour, once.
    Frames(3);
    EXPECT_THAT(ends, testing::ElementsAre(kGreen));
    EXPECT_FALSE(c->IsChanging());
    EXPECT_EQ(c->CurrentColor(), kGreen);
}

// Checks the blend against Color32::Lerp at two points, then the length of the whole sequence.
TEST_F(ColorChangerTest, StepsBlendLinearlyOverTheirTransitionTime) {
    auto* c = Make<UIColorChanger>(Sequence(kBlack, {{Color32(200, 100, 0, 255), 0.5f, 0.25f}}));
    Frames(1);
    c->ChangeStart();
    // The first run adds one frame (1/60 s) to the counter, each later frame another.
    const float dt = 1.0f / 60.0f;
    float counter = dt;
    EXPECT_EQ(updates.back(), Color32::Lerp(kBlack, Color32(200, 100, 0, 255), counter / 0.5f));
    Frames(14);
    // Adds frame by frame, as the changer does, instead of multiplying, so float rounding stays
    // the same. One run inside ChangeStart plus 14 frames gives 15/60 = 0.25 s, half of the 0.5 s
    // transition, so red stands near 200 / 2 = 100.
    for (int i = 0; i < 14; ++i) counter += dt;
    EXPECT_NEAR(counter, 0.25f, 1e-5f);
    EXPECT_EQ(updates.back(), Color32::Lerp(kBlack, Color32(200, 100, 0, 255), counter / 0.5f));
    EXPECT_NEAR(updates.back().r, 100, 1);
    // The sequence lasts 0.5 + 0.25 s plus a frame for each comparison.
    int frames = 0;
    // The cap keeps a sequence that never finishes from hanging the test.
    while (c->IsChanging() && frames < 200) {
        Frames(1);
        ++frames;
    }
    // 15 runs were made before the loop. 0.75 s is 45 frames, plus 2 makes 47, so a total of 45 to
    // 49 passes.
    EXPECT_NEAR(15 + frames, 0.75f * 60 + 2, 2);
    EXPECT_THAT(ends, testing::ElementsAre(Color32(200, 100, 0, 255)));
}

TEST_F(ColorChangerTest, RestartInTheThirdStepStartsOverFromTheColourShown) {
    auto* c = Make<UIColorChanger>(Sequence(kBlack, {{kRed, 0, 0}, {kGreen, 0, 0}, {kBlue, 1.0f, 0}}));
    Frames(1);
    c->ChangeStart();
    Frames(8);  // well into the blue blend
    Color32 shown = c->CurrentColor();
    // The shown colour must lie strictly between green and blue; otherwise the restart would not
    // be tested in the middle of a blend.
    ASSERT_NE(shown, kGreen);
    ASSERT_NE(shown, kBlue);
    updates.clear();
    // A restart goes back to step 0 but blends from the colour on show, so the first update
    // repeats that colour and the second is red, because the red step has no transition time.
    c->ChangeStart();
    ASSERT_GE(updates.size(), 2u);
    EXPECT_EQ(updates[0], shown) << "not the default colour";
    EXPECT_EQ(updates[1], kRed) << "step 0 again";
}

TEST_F(ColorChangerTest, LoopingSingleStepHoldsItsColourAndKeepsRunning) {
    auto* c = Make<UIColorChanger>(Sequence(kBlack, {{kRed, 0.1f, 0.1f}}), true);
    Frames(1);
    c->ChangeStart();
    // One round lasts about 0.2 s, or some 12 frames, so 60 frames take the changer well past the
    // only blend that starts from black. After that the step blends from red to red, and every
    // update is red.
    Frames(60);
    updates.clear();
    Frames(60);
    EXPECT_TRUE(c->IsChanging());
    EXPECT_TRUE(ends.empty());
    for (const Color32& col : updates) EXPECT_EQ(col, kRed);
    EXPECT_FALSE(updates.empty());
}

TEST_F(ColorChangerTest, LoopBlendsFromTheLastStepBackToTheFirst) {
    auto* c = Make<UIColorChanger>(Sequence(kBlack, {{kRed, 0, 0}, {kBlue, 0, 0}}), true);
    Frames(1);
    c->ChangeStart();
    // Steps with zero times last only a few frames each, so 12 frames are enough to pass blue and
    // come round to red again.
    Frames(12);
    // After blue the first step begins again from blue.
    auto it = std::find(updates.begin(), updates.end(), kBlue);
    ASSERT_NE(it, updates.end());
    auto back = std::find(it, updates.end(), kRed);
    ASSERT_NE(back, updates.end());
    // The search for red began at a blue entry, so there is always an element before it. Finding
    // blue there shows that the loop does not pass through the default black.
    EXPECT_EQ(*(back - 1), kBlue);
}

TEST_F(ColorChangerTest, StopKeepsTheColourAndDeactivationStopsTheRoutine) {
    auto* c = Make<UIColorChanger>(Sequence(kBlack, {{kRed, 1.0f, 0}}));
    Frames(1);
    c->ChangeStart();
    Frames(5);
    c->ChangeStop();
    Color32 held = c->CurrentColor();
    size_t n = updates.size();
    Frames(5);
    EXPECT_EQ(updates.size(), n);
    EXPECT_EQ(c->CurrentColor(), held);
    EXPECT_TRUE(c->IsChanging()) << "stopping leaves IsChanging as it was";
    // Starts a new run, so that the deactivation below has a running routine to stop.
    c->ChangeStart();
    c->gameObject()->SetActive(false);
    // Counted again because ChangeStart itself raised updates; only those after deactivation would
    // be wrong.
    n = updates.size();
    Frames(5);
    EXPECT_EQ(updates.size(), n);
}

TEST_F(ColorChangerTest, EmptyOrMissingSequencesAreIgnored) {
    // With no sequence set, both the reset and the start must do nothing and raise no event.
    auto* c = Make<UIColorChanger>(nullptr);
    Frames(1);
    c->DefaultColorReset();
    c->ChangeStart();
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(updates.empty());
    c->SetColorInfo(Sequence(kBlue, {}));
    EXPECT_EQ(c->ColorInfoList(), nullptr) << "a sequence without steps is not taken";
    auto seq = Sequence(kGreen, {{kRed, 0, 0}});
    c->SetColorInfo(seq);
    EXPECT_EQ(c->ColorInfoList(), seq);
    // Only the accepted sequence raises the start event, with its default colour; the refused one
    // with the blue default left no entry.
    EXPECT_THAT(starts, testing::ElementsAre(kGreen));
}

TEST_F(ColorChangerTest, GraphicChangerColoursItsGraphicAndPlaysOnCreate) {
    auto* go = eng::GameObject::Create("Image", nullptr, eng::RectTransform::StaticType());
    auto* image = go->AddComponent<eng::Image>();
    go->SetActive(false);
    auto* c = go->AddComponent<UIMaskableGraphicColorChanger>();
    SetField(c, "_graphic", eng::Json{{"ref", 1}}, image);
    SetField(c, "_playOnCreate", eng::Json(true));
    // A 10 s display keeps the sequence running through the two frames below, so IsChanging is
    // still true.
    c->SetColorInfo(Sequence(kBlack, {{kRed, 0, 10.0f}}));
    go->SetActive(true);
    Frames(2);
    EXPECT_TRUE(c->IsChanging());
    EXPECT_EQ(Color32(image->color()), kRed);
    // Re-enabling starts the sequence again.
    go->SetActive(false);
    // White is neither the default nor a step colour, so the red seen next must come from the
    // changer. No frame runs in between: the restart happens inside SetActive(true).
    image->SetColor(eng::Color::White());
    go->SetActive(true);
    EXPECT_EQ(Color32(image->color()), kRed);
}

// Neither ChangeStart nor a play-on-create setting is used here; waking the object is enough to
// run the sequence.
TEST_F(ColorChangerTest, SpriteChangerAlwaysPlays) {
    auto* go = eng::GameObject::Create("Sprite");
    auto* sprite = go->AddComponent<eng::SpriteRenderer>();
    go->SetActive(false);
    auto* c = go->AddComponent<UISpriteRendererColorChanger>();
    SetField(c, "_graphic", eng::Json{{"ref", 1}}, sprite);
    c->SetColorInfo(Sequence(kBlack, {{kGreen, 0, 0}}));
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(Color32(sprite->color()), kGreen);
}

TEST_F(ColorChangerTest, SettingsAssetsLoadFromFiles) {
    std::vector<std::string> errors;
    eng::Object* o = eng::SceneFile::BuildSettings(
        R"({"type": "ColorChangerSettingAsset", "_defaultColor": "#FF000080",
            "_colorInfoList": [{"_color": [0, 255, 0, 255], "_transitionTime": 0.5, "_displayTime": 1,
                                "_transitionCurve": [[0, 0], [1, 1]]}]})",
        "Settings/Seq.json", ColorChangerSettingAsset::StaticType(), errors);
    ASSERT_NE(o, nullptr) << testing::PrintToString(errors);
    // The test takes ownership of the object that BuildSettings returned. The cast relies on the
    // type requested in that call.
    std::unique_ptr<ColorChangerSettingAsset> a(static_cast<ColorChangerSettingAsset*>(o));
    // The last hex pair is the alpha: 80 is 128.
    EXPECT_EQ(a->DefaultColor(), Color32(255, 0, 0, 128));
    ASSERT_EQ(a->Length(), 1);
    EXPECT_EQ((*a)[0].Color(), kGreen);
    EXPECT_EQ((*a)[0].TransitionTime(), 0.5f);
    EXPECT_EQ((*a)[0].TransitionCurve().length(), 2);
    o = eng::SceneFile::BuildSettings(R"({"type": "ColorListAsset", "_colorList": ["#0000FF", [255, 255, 255, 255]]})",
                                      "Settings/Colors.json", ColorListAsset::StaticType(), errors);
    ASSERT_NE(o, nullptr);
    std::unique_ptr<ColorListAsset> list(static_cast<ColorListAsset*>(o));
    // A hex colour without an alpha pair loads as opaque, since kBlue has alpha 255.
    EXPECT_EQ((*list)[0], kBlue);
    EXPECT_EQ(list->ColorList().size(), 2u);
}

class AlphaChangerTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the objects below need a running engine.
        test::EngineTest::SetUp();
        auto* go = eng::GameObject::Create("Screen", nullptr, eng::RectTransform::StaticType());
        group = go->AddComponent<eng::CanvasGroup>();
        changer = go->AddComponent<UICanvasGroupAlphaChanger>();
        SetField(changer, "_canvasGroup", eng::Json{{"ref", 1}}, group);
        changer->EndEvent.Add([this] { ++ends; });
    }
    eng::CanvasGroup* group = nullptr;
    UICanvasGroupAlphaChanger* changer = nullptr;
    int ends = 0;
};

TEST_F(AlphaChangerTest, FadeMovesLinearlyAndEndsOnce) {
    changer->StartFade(0.0f, 0.5f);
    EXPECT_TRUE(changer->IsFading());
    Frames(15);
    // Fifteen updates show 14/60 s of the fade: 1 - 0.2333 / 0.5 is about 0.533.
    EXPECT_NEAR(group->alpha(), 1.0f - 14.0f / 60.0f / 0.5f, 1e-4f);  // each update shows the time before it
    int frames = 0;
    while (changer->IsFading() && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(ends, 1);
    // 0.5 s is 30 frames, plus the one update by which the shown time lags.
    EXPECT_NEAR(15 + frames, 31, 1);
    EXPECT_EQ(changer->CanvasGroup(), group);
}

// The opacity equals the target from the first update, so the end condition holds on each one; the
// fade still runs for its full 0.5 s before the flag drops.
TEST_F(AlphaChangerTest, FadeToTheCurrentOpacityRaisesEndEveryFrame) {
    changer->StartFade(1.0f, 0.5f);
    Frames(30);
    EXPECT_EQ(ends, 30);
    Frames(5);
    EXPECT_FALSE(changer->IsFading());
    // Raised on every update of the fade, the finishing one included (the 31st or 32nd).
    EXPECT_GE(ends, 31);
    EXPECT_LE(ends, 32);
    int total = ends;
    Frames(5);
    EXPECT_EQ(ends, total);
}

// SetAlpha takes over at once, while the flag is cleared only by the next update, which neither
// moves the opacity nor raises the end event.
TEST_F(AlphaChangerTest, SetAlphaDuringAFadeFreezesItWithoutTheEndEvent) {
    changer->StartFade(0.0f, 1.0f);
    Frames(10);
    changer->SetAlpha(0.5f);
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_TRUE(changer->IsFading()) << "SetAlpha does not clear the flag";
    Frames(1);
    EXPECT_FALSE(changer->IsFading());
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_EQ(ends, 0);
    changer->SetAlpha(3.0f);
    EXPECT_EQ(group->alpha(), 1.0f) << "clamped";
    // The target is clamped to 0, and a zero duration finishes within one frame. The count of 1
    // belongs to this fade alone, as the interrupted one raised nothing.
    changer->StartFade(-2.0f, 0.0f);
    Frames(1);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(ends, 1);
}

}  // namespace
