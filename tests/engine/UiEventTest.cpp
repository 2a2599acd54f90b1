// Pointer routing on canvases: clicks, the top-most target, canvas groups that block or let touches
// through, what the game's drag input is told, drags of sliders and scroll views, toggles, input fields
// and control events wired in scene files.
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventFields.h"
#include "engine/ui/UISystem.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using eng::RectTransform;
using eng::Vector2;

// A receiver of control events wired in files.
class ClickCounter : public eng::Component {
    MR_TYPE(ClickCounter, eng::Component)
    void Clicked() { ++clicks; }
    // Takes the value of the event, unlike Clicked, so the wiring tests cover methods with and
    // without an argument.
    void Switched(bool on) { values.push_back(on); }
    int clicks = 0;
    std::vector<bool> values;
};
// Scene files name their target methods by text, and the MR_UI_METHOD lines below make these two
// known under their names. A name that is not known makes the load fail, as the test with "Nope"
// shows.
MR_DEFINE_TYPE(ClickCounter)
MR_UI_METHOD(ClickCounter, Clicked)
MR_UI_METHOD(ClickCounter, Switched)

class UiEventTest : public test::EngineTest {
protected:
    // The base SetUp boots the engine, so it has to run first. The screen is then fixed at 1080 by
    // 1920, which puts its centre at (540, 960), the point most tests press.
    void SetUp() override {
        test::EngineTest::SetUp();
        eng::Screen::SetSize(1080, 1920);
        canvas = MakeCanvas("Canvas", 0);
        ui = eng::UISystem::Current();
    }
    eng::Canvas* MakeCanvas(const char* name, int sortingOrder) {
        // The object is created with a RectTransform from the start, as the layout of everything
        // below the canvas builds on it.
        auto* go = eng::GameObject::Create(name, nullptr, RectTransform::StaticType());
        auto* c = go->AddComponent<eng::Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }
    // A rectangle of `size` centred at `center` (screen pixels) under `parent`.
    RectTransform* Box(eng::Transform* parent, Vector2 center, Vector2 size, const char* name = "Box") {
        auto* go = eng::GameObject::Create(name, parent, RectTransform::StaticType());
        auto* rt = static_cast<RectTransform*>(go->transform());
        // With both anchors on one point the parent's size adds nothing, so the size delta is the
        // size of the box itself. The position is given in screen pixels and set last, once
        // anchors and size are known.
        rt->SetAnchors(Vector2(0), Vector2(0));
        rt->SetSizeDelta(size);
        rt->SetPosition(eng::Vector3(center, 0));
        return rt;
    }
    eng::Button* MakeButton(eng::Transform* parent, Vector2 center, Vector2 size, int* clicks,
                            const char* name = "Button") {
        RectTransform* rt = Box(parent, center, size, name);
        // The Image is what a press can hit; a button without a graphic would not be found. The
        // button takes it as its target graphic without being told, which the tint test relies on.
        rt->gameObject()->AddComponent<eng::Image>();
        auto* b = rt->gameObject()->AddComponent<eng::Button>();
        // The listener keeps the plain pointer, so the counter must outlive the button's last
        // click. Null makes a button that does not count.
        if (clicks) b->onClick().AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Press and release fall into separate frames, so the UI has routed the press before the
    // release arrives.
    void Tap(Vector2 p) {
        eng::Input::InjectPointerDown(p, true);
        Frames(1);
        eng::Input::InjectPointerUp(p);
        Frames(1);
    }
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        eng::Input::InjectPointerDown(from, true);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // Moves in equal parts, one per frame: a 200 pixel drag in 5 steps moves 40 pixels at
            // a time and ends exactly on the target. The cast matters, because i / steps in whole
            // numbers would be 0 until the last step.
            eng::Input::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        eng::Input::InjectPointerUp(to);
        Frames(1);
    }
    eng::Canvas* canvas = nullptr;
    eng::UISystem* ui = nullptr;
};

TEST_F(UiEventTest, ClickNeedsPressAndReleaseOnTheButton) {
    int clicks = 0;
    MakeButton(canvas->transform(), {540, 960}, {200, 100}, &clicks);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    // Released outside: no click. Pressed outside and released on it: no click either.
    eng::Input::InjectPointerDown({540, 960}, true);
    Frames(1);
    eng::Input::InjectPointerMove({900, 300});
    // Move and release arrive in the same frame, so the target of the release has to be looked up
    // at the new position and not taken from the press.
    eng::Input::InjectPointerUp({900, 300});
    Frames(1);
    EXPECT_EQ(clicks, 1);
    eng::Input::InjectPointerDown({900, 300}, true);
    Frames(1);
    eng::Input::InjectPointerUp({540, 960});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, PressAndReleaseWithinOneFrameClicks) {
    int clicks = 0;
    MakeButton(canvas->transform(), {540, 960}, {200, 100}, &clicks);
    // Both events are waiting when the frame begins. At its end the pointer is up again, so
    // routing that looked at the held state alone would miss this click.
    eng::Input::InjectPointerDown({560, 970}, true);
    eng::Input::InjectPointerUp({560, 970});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, TheTopMostTargetGetsThePress) {
    int below = 0, above = 0, overlay = 0;
    // The large button covers x 390 to 690 and y 810 to 1110, the small one x 490 to 590 and y 910
    // to 1010. The second tap at (640, 1060) therefore lies on the large one alone.
    MakeButton(canvas->transform(), {540, 960}, {300, 300}, &below, "Below");
    MakeButton(canvas->transform(), {540, 960}, {100, 100}, &above, "Above");  // later sibling: drawn over
    Tap({540, 960});
    Tap({640, 1060});  // outside the small one
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    // A canvas with a higher sorting order lies over the whole first canvas.
    eng::Canvas* top = MakeCanvas("Top", 10);
    // This button sits right where the large one was just clicked. Sorting order is compared
    // before the order inside a canvas, so its canvas with 10 wins over the one with 0 and the
    // count below stays at 1.
    MakeButton(top->transform(), {640, 1060}, {50, 50}, &overlay);
    Tap({640, 1060});
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(UiEventTest, NonTargetGraphicsAndInactiveObjectsAreSeeThrough) {
    int clicks = 0;
    MakeButton(canvas->transform(), {540, 960}, {300, 300}, &clicks);
    // Both covers are later siblings of the same size as the button, so either would take the
    // press if it could be hit. One is made no raycast target, the other is inactive.
    RectTransform* deco = Box(canvas->transform(), {540, 960}, {300, 300}, "Decoration");
    deco->gameObject()->AddComponent<eng::Image>()->SetRaycastTarget(false);
    RectTransform* hidden = Box(canvas->transform(), {540, 960}, {300, 300}, "Hidden");
    hidden->gameObject()->AddComponent<eng::Image>();
    hidden->gameObject()->SetActive(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

struct GroupCase {
    // Also becomes the last part of the test's name, where GoogleTest allows letters, digits and
    // underscores.
    const char* name;
    float alpha;
    bool blocksRaycasts;
    bool interactable;
    int expectBelow;  // clicks reaching the button under the cover
    int expectCover;  // clicks of the button on the cover
    bool consumed;    // the UI took the press
};

class UiCanvasGroupTest : public UiEventTest, public testing::WithParamInterface<GroupCase> {};

TEST_P(UiCanvasGroupTest, CoverGroupDecidesWhoGetsThePress) {
    const GroupCase& c = GetParam();
    int below = 0, cover = 0;
    MakeButton(canvas->transform(), {540, 960}, {200, 100}, &below, "Below");
    // The cover fills the screen and comes after the first button, so it lies on top. Its own
    // button is a child and so belongs to the group as well.
    RectTransform* coverRt = Box(canvas->transform(), {540, 960}, {1080, 1920}, "Cover");
    coverRt->gameObject()->AddComponent<eng::Image>()->SetColor(eng::Color(0, 0, 0, 1));
    auto* group = coverRt->gameObject()->AddComponent<eng::CanvasGroup>();
    group->SetAlpha(c.alpha);
    group->SetBlocksRaycasts(c.blocksRaycasts);
    group->SetInteractable(c.interactable);
    MakeButton(coverRt, {540, 960}, {100, 50}, &cover, "CoverButton");
    eng::Input::InjectPointerDown({540, 960}, true);
    Frames(1);
    // Read between press and release, because the flag holds for the frame of the press.
    EXPECT_EQ(eng::UISystem::PressConsumedThisFrame(), c.consumed) << c.name;
    eng::Input::InjectPointerUp({540, 960});
    Frames(1);
    EXPECT_EQ(below, c.expectBelow) << c.name;
    EXPECT_EQ(cover, c.expectCover) << c.name;
}

// Alpha plays no part in who is hit: an invisible cover still takes the press. Without
// blocksRaycasts the cover and its button both drop out and the lower button clicks. Without
// interactable the cover is still hit, so neither button clicks. The press counts as consumed in
// each of the four cases, in the third because the lower button takes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiCanvasGroupTest,
    testing::Values(GroupCase{"opaque_blocking", 1.0f, true, true, 0, 1, true},
                    GroupCase{"invisible_still_blocks", 0.0f, true, true, 0, 1, true},
                    GroupCase{"not_blocking_lets_through", 1.0f, false, true, 1, 0, true},
                    GroupCase{"not_interactable_swallows", 1.0f, true, false, 0, 0, true}),
    [](const testing::TestParamInfo<GroupCase>& i) { return std::string(i.param.name); });

// Three answers are kept apart: whether the UI took the press in this frame, whether it owns the
// pointer until release, and whether the pointer lies over UI right now. The first two are decided
// by where the press began, the third follows the pointer.
TEST_F(UiEventTest, GameInputIsToldWhenThePointerBelongsToTheUi) {
    MakeButton(canvas->transform(), {540, 300}, {200, 100}, nullptr);
    // A press on empty screen belongs to the game.
    eng::Input::InjectPointerDown({540, 1500}, true);
    Frames(1);
    EXPECT_FALSE(eng::UISystem::PressConsumedThisFrame());
    EXPECT_FALSE(eng::UISystem::IsPointerCaptured());
    eng::Input::InjectPointerMove({540, 300});  // dragged over the button: still the game's drag
    Frames(1);
    EXPECT_FALSE(eng::UISystem::IsPointerCaptured());
    eng::Input::InjectPointerUp({540, 300});
    Frames(1);
    // A press on the button is the UI's until released, even when dragged away.
    eng::Input::InjectPointerDown({540, 300}, true);
    Frames(1);
    EXPECT_TRUE(eng::UISystem::PressConsumedThisFrame());
    EXPECT_TRUE(eng::UISystem::IsPointerCaptured());
    EXPECT_TRUE(eng::UISystem::IsPointerOverUI());
    eng::Input::InjectPointerMove({540, 1500});
    Frames(1);
    EXPECT_FALSE(eng::UISystem::PressConsumedThisFrame()) << "only in the frame of the press";
    EXPECT_TRUE(eng::UISystem::IsPointerCaptured());
    // The pointer has left the button but the UI still owns it, so game input should ask for
    // capture and not for the position when it decides whose drag this is.
    EXPECT_FALSE(eng::UISystem::IsPointerOverUI());
    eng::Input::InjectPointerUp({540, 1500});
    Frames(1);
    EXPECT_FALSE(eng::UISystem::IsPointerCaptured());
}

TEST_F(UiEventTest, NonInteractableButtonDoesNotClickAndTintsDisabled) {
    int clicks = 0;
    eng::Button* b = MakeButton(canvas->transform(), {540, 960}, {200, 100}, &clicks);
    b->SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    Frames(10);  // past the tint's fade
    EXPECT_EQ(b->targetGraphic()->tintColor(), b->colors().m_DisabledColor);
    // Switching the button back on is enough for it to click again, and the count of 1 shows that
    // the refused tap was not kept and delivered later.
    b->SetInteractable(true);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, ToggleFlipsOnClickAndNotifiesOnlyChanges) {
    RectTransform* rt = Box(canvas->transform(), {540, 960}, {100, 100});
    rt->gameObject()->AddComponent<eng::Image>();
    auto* t = rt->gameObject()->AddComponent<eng::Toggle>();
    RectTransform* check = Box(rt, {540, 960}, {50, 50}, "Check");
    auto* mark = check->gameObject()->AddComponent<eng::Image>();
    // The check mark lies over the middle of the toggle, exactly where the test taps. Taken out of
    // the hit test, it leaves the press to the toggle's own image.
    mark->SetRaycastTarget(false);
    t->SetGraphic(mark);
    std::vector<bool> seen;
    t->onValueChanged().AddListener([&](bool v) { seen.push_back(v); });
    EXPECT_TRUE(t->isOn());
    Tap({540, 960});
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(mark->renderAlpha(), 0.0f) << "the check mark hides while off";
    t->SetIsOn(false);  // no change: no notification
    t->SetIsOnWithoutNotify(true);
    EXPECT_EQ(mark->renderAlpha(), 1.0f);
    t->SetIsOn(false);
    // The two entries come from the tap and from the last SetIsOn. Setting false while already off
    // reports nothing, and the silent change to true is not reported either, but it makes the last
    // call a change again.
    EXPECT_THAT(seen, testing::ElementsAre(false, false));
}

TEST_F(UiEventTest, SliderClampsRoundsAndNotifiesOnlyChanges) {
    RectTransform* rt = Box(canvas->transform(), {540, 960}, {400, 40});
    auto* s = rt->gameObject()->AddComponent<eng::Slider>();
    std::vector<float> seen;
    s->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
    s->SetMinValue(1);  // the value 0 is clamped up to the new minimum: a change
    s->SetMaxValue(5);
    s->SetValue(7);
    s->SetValue(5);  // already 5
    s->SetWholeNumbers(true);
    s->SetValue(2.4f);
    s->SetValueWithoutNotify(3);
    EXPECT_EQ(s->value(), 3);
    s->SetMaxValue(2);  // 3 no longer fits
    // Raising the minimum moves 0 to 1, the 7 is clamped to 5, and 2.4 is rounded to 2. The silent
    // 3 leaves no entry, but lowering the maximum to 2 forces a change that does. Setting 5 again
    // and raising the maximum change nothing.
    EXPECT_THAT(seen, testing::ElementsAre(1.0f, 5.0f, 2.0f, 2.0f));
    auto* zero = Box(canvas->transform(), {540, 300}, {400, 40})->gameObject()->AddComponent<eng::Slider>();
    zero->SetMaxValue(0);
    zero->SetWholeNumbers(true);
    zero->SetValue(7);
    EXPECT_EQ(zero->value(), 0) << "a range of 0 to 0 holds 0";
}

TEST_F(UiEventTest, DraggingASliderFollowsThePointerAndMovesItsFill) {
    RectTransform* rt = Box(canvas->transform(), {540, 960}, {400, 40});
    rt->gameObject()->AddComponent<eng::Image>();
    auto* s = rt->gameObject()->AddComponent<eng::Slider>();
    auto* fillGo = eng::GameObject::Create("Fill", rt, RectTransform::StaticType());
    auto* fill = static_cast<RectTransform*>(fillGo->transform());
    // The slider lays out the fill through its anchors. With no size delta on top, the width of
    // the fill is exactly its share of the track.
    fill->SetSizeDelta(Vector2(0));
    s->SetFillRect(fill);
    s->SetMaxValue(100);
    // A press a quarter along the track sets the value at once; a drag follows the pointer.
    eng::Input::InjectPointerDown({340 + 100, 960}, true);
    Frames(1);
    EXPECT_NEAR(s->value(), 25, 1e-3f);
    // 300 / 400 gives 75. The 5 pixels upwards do not count, as this slider runs along x.
    eng::Input::InjectPointerMove({340 + 300, 965});
    Frames(1);
    EXPECT_NEAR(s->value(), 75, 1e-3f);
    // x 1000 lies beyond the right end at 740. The drag still belongs to the slider there, and the
    // value stops at the maximum.
    eng::Input::InjectPointerMove({1000, 965});  // past the end: clamped
    Frames(1);
    EXPECT_NEAR(s->value(), 100, 1e-3f);
    eng::Input::InjectPointerUp({1000, 965});
    Frames(1);
    s->SetValue(50);
    // The value 50 of 100 gives half of 400. It was set by code, so the fill follows the value and
    // not just the pointer.
    EXPECT_NEAR(fill->rect().width, 200, 1e-3f) << "the fill spans half the track";
}

TEST_F(UiEventTest, ScrollViewDragMovesContentAndTakesTheClickFromItsButton) {
    RectTransform* view = Box(canvas->transform(), {540, 960}, {400, 400}, "View");
    view->gameObject()->AddComponent<eng::Image>();
    view->gameObject()->AddComponent<eng::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
    scroll->SetHorizontal(false);
    // Clamped movement without inertia makes the content stop exactly where the pointer leaves it;
    // otherwise the positions below would still change after the release.
    scroll->SetMovementType(eng::ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    auto* contentGo = eng::GameObject::Create("Content", view, RectTransform::StaticType());
    auto* content = static_cast<RectTransform*>(contentGo->transform());
    // The content hangs from the top edge of the view: its width follows the view and its height
    // is the 1000 of the size delta. With the pivot at the top as well, anchoredPosition.y is the
    // distance scrolled, 0 at the start.
    content->SetAnchors(Vector2(0, 1), Vector2(1, 1));
    content->SetPivot(Vector2(0.5f, 1));
    content->SetSizeDelta(Vector2(0, 1000));
    scroll->SetContent(content);
    int clicks = 0;
    // The view covers y 760 to 1160, and the item around y 1100 lies fully inside it with 1060 to
    // 1140.
    eng::Button* inner = MakeButton(content, {540, 1100}, {200, 80}, &clicks, "Item");
    Tap({540, 1100});
    EXPECT_EQ(clicks, 1) << "a tap inside the view still clicks";

    // The drag starts once the pointer passed the threshold (at the first step, 40 px up), so the
    // content follows the remaining 160 px.
    Drag({540, 1100}, {540, 1300});
    EXPECT_EQ(clicks, 1) << "a dragged press is no click";
    EXPECT_NEAR(content->anchoredPosition().y, 160, 1.0f);
    // The content is 1000 tall in a view of 400, so it can scroll 600. Position 1 is the top, and
    // 160 of 600 leaves about 0.733.
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f - 160.0f / 600.0f, 1e-3f);
    // This drag asks for far more than the 440 pixels that are left, so the content stops at 600.
    Drag({540, 1000}, {540, 2000});  // far past the end: clamped
    EXPECT_NEAR(content->anchoredPosition().y, 600, 1.0f);

    // The part of the button scrolled out of the view (above y 1160) cannot be hit.
    content->SetAnchoredPosition(Vector2(0, 60));  // the item spans y 1120..1200
    // Raycast is called without a frame after the content was moved, so it has to work with the
    // new position. Both points lie on the item, but 1180 is above the mask's upper edge at 1160.
    EXPECT_EQ(ui->Raycast({540, 1140}), inner->gameObject());
    EXPECT_EQ(ui->Raycast({540, 1180}), nullptr);
}

TEST_F(UiEventTest, InputFieldTakesTypedTextAndReportsTheEndOfEditing) {
    RectTransform* rt = Box(canvas->transform(), {540, 960}, {300, 80});
    rt->gameObject()->AddComponent<eng::Image>();
    auto* field = rt->gameObject()->AddComponent<eng::InputField>();
    // The content type decides which characters are let in. For whole numbers these are digits and
    // a leading minus.
    field->SetContentType(eng::InputField::ContentType::IntegerNumber);
    auto* label = eng::GameObject::Create("Text", rt, RectTransform::StaticType())->AddComponent<eng::Text>();
    label->SetRaycastTarget(false);
    field->SetTextComponent(label);
    std::vector<std::string> ended;
    field->onEndEdit().AddListener([&](std::string s) { ended.push_back(s); });
    eng::UISystem::InjectTextInput("12");  // not focused: ignored
    Frames(1);
    Tap({540, 960});
    EXPECT_TRUE(field->isFocused());
    // The minus and the 4 are taken, the letter and the second minus are refused, and the 2 makes
    // "-42". Backspace, handled after the text, leaves "-4".
    eng::UISystem::InjectTextInput("-4a-2");  // '-' only first, letters refused
    eng::UISystem::InjectKey(eng::UISystem::Key::Backspace);
    Frames(1);
    EXPECT_EQ(field->text(), "-4");
    eng::UISystem::InjectTextInput("7");
    // Return ends the edit: the field loses focus and the listener gets the full text. The 7
    // injected just before it, in the same frame, is already part of it.
    eng::UISystem::InjectKey(eng::UISystem::Key::Return);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_THAT(ended, testing::ElementsAre("-47"));
    EXPECT_EQ(label->text(), "-47");
    // A press elsewhere also ends an edit.
    Tap({540, 960});
    Tap({100, 100});
    // The second edit changed nothing and is still reported, so a listener must expect the same
    // text twice.
    EXPECT_THAT(ended, testing::ElementsAre("-47", "-47"));
}

TEST_F(UiEventTest, ControlEventsWiredInAFileCallTheNamedMethods) {
    std::vector<std::string> errors;
    // The button points at component 5 and the toggle at object 6, and both come later in the file
    // than the events that name them. The panel is placed by its default anchors, which puts it at
    // the centre of the canvas, where the tap goes.
    eng::GameObject* tpl = eng::SceneFile::BuildTemplate(
        R"({"objects": [
             {"id": 1, "name": "Panel", "transform": {"type": "RectTransform", "m_SizeDelta": [200, 100]},
              "components": [{"type": "Image", "id": 2},
                             {"type": "Button", "id": 3, "m_OnClick": [{"m_Target": {"ref": 5}, "m_MethodName": "Clicked"}]},
                             {"type": "Toggle", "id": 4, "m_IsOn": false,
                              "m_OnValueChanged": [{"m_Target": {"ref": 6}, "m_MethodName": "Switched"}]}]},
             {"id": 6, "parent": 1, "name": "Receiver", "components": [{"type": "ClickCounter", "id": 5}]}]})",
        "test", errors);
    ASSERT_NE(tpl, nullptr) << testing::PrintToString(errors);
    // The receiver is a component of the template: the copy calls the copy's receiver.
    eng::GameObject* copy = eng::Instantiate(tpl, canvas->transform());
    auto* receiver = copy->transform()->Find("Receiver")->gameObject()->GetComponent<ClickCounter>();
    Tap({540, 960});
    EXPECT_EQ(receiver->clicks, 1);
    // The template's own counter stays at 0, so copying has moved the wired target to the copy's
    // receiver along with the other references.
    EXPECT_EQ(tpl->transform()->Find("Receiver")->gameObject()->GetComponent<ClickCounter>()->clicks, 0);
    // A method taking the event's value; the target is a scene object, whose components are searched.
    auto* toggle = copy->GetComponent<eng::Toggle>();
    toggle->SetIsOn(true);
    // Setting the value it already has is no change, so the receiver hears one true and not two.
    toggle->SetIsOn(true);
    EXPECT_THAT(receiver->values, testing::ElementsAre(true));
    // A destroyed target is skipped quietly.
    eng::Object::DestroyImmediate(receiver->gameObject());
    eng::Log::Capture cap;
    toggle->SetIsOn(false);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
    // The template is in no scene that would clean it up, so the test destroys it itself.
    eng::Object::DestroyImmediate(tpl);
}

TEST_F(UiEventTest, UnknownMethodNamesAreErrorsAtLoad) {
    std::vector<std::string> errors;
    eng::GameObject* tpl = eng::SceneFile::BuildTemplate(
        R"({"objects": [{"id": 1, "name": "B", "transform": {"type": "RectTransform"},
              "components": [{"type": "ClickCounter", "id": 2},
                             {"type": "Button", "id": 3, "m_OnClick": [{"m_Target": {"ref": 2}, "m_MethodName": "Nope"}]}]}]})",
        "Prefabs/Bad.json", errors);
    // One bad name rejects the whole template at load, long before a click could miss its method.
    // The message carries the file name given to BuildTemplate, so the author can find the place.
    EXPECT_EQ(tpl, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), testing::HasSubstr("Nope"));
    EXPECT_THAT(errors.front(), testing::HasSubstr("Prefabs/Bad.json"));
}

TEST_F(UiEventTest, DestroyedTargetsAndHandlersAreSafe) {
    int clicks = 0;
    eng::Button* b = MakeButton(canvas->transform(), {540, 960}, {200, 100}, &clicks);
    // A listener may destroy the button that is calling it. It stays unused here, because the
    // button is gone before the release.
    b->onClick().AddListener([&] { eng::Object::Destroy(b->gameObject()); });
    eng::Input::InjectPointerDown({540, 960}, true);
    Frames(1);
    // Destroy waits for the frame, so the next one removes the object while the UI still remembers
    // it as pressed. The release then finds no live target and must not click.
    eng::Object::Destroy(b->gameObject());  // gone while pressed
    Frames(1);
    eng::Input::InjectPointerUp({540, 960});
    Frames(2);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
