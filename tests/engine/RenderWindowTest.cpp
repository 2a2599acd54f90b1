// The platform window and the frame loop: SDL events become the engine's pointer (pixels from the
// bottom-left, the first finger on touch screens), quitting ends the loop, and the loop drives frames,
// the after-render hook and vertical sync for any window backend.
#include "engine/core/Application.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "tests/EngineFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// ---- SDL window (offscreen driver) ----

class RenderWindowTest : public testing::Test {
protected:
    // Opens the window before the engine starts, and skips the test where no window can be had.
    // The screen is synced after Start so that Screen reports this window's size.
    void SetUp() override {
        window = eng::Window::Create();
        eng::WindowConfig wc;
        wc.width = 100;
        wc.height = 200;
        // With high density off the drawable is exactly 100 by 200, which the pixel positions in
        // the tests rely on.
        wc.highDensity = false;
        wc.offscreen = true;
        std::string error;
        if (!window->Open(wc, error)) GTEST_SKIP() << "no window: " << error;
        eng::EngineConfig cfg = test::HeadlessConfig();
        cfg.headless = false;
        engine = std::make_unique<eng::Engine>(cfg);
        ASSERT_TRUE(engine->Start());
        window->SyncScreen();
        // Opening a window queues events of its own; dropping them leaves the tests with just what
        // they push.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The engine goes first, while the window it ran with still exists. After a skip it is
        // null and the reset does nothing.
        engine.reset();
        window.reset();
    }
    // Queues a mouse event. SDL_Event is a union, so the type decides whether the motion or the
    // button part is filled. Coordinates count from the top-left, as SDL gives them.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        SDL_PushEvent(&e);
    }
    // Queues a touch event. Positions are fractions of the window and not pixels, so 0.5 across is
    // pixel 50 of 100.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Events to the engine, then one frame.
    bool Pump() {
        // Events are pumped before the step so that this frame already sees them. The step runs
        // even when the pump reports that the window is closing.
        bool open = window->PumpEvents();
        engine->Step();
        return open;
    }
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(RenderWindowTest, TheScreenIsTheDrawableInPixels) {
    EXPECT_EQ(eng::Screen::width(), window->drawableSize().x);
    EXPECT_EQ(eng::Screen::height(), window->drawableSize().y);
    EXPECT_EQ(eng::Screen::width(), 100);
    EXPECT_EQ(eng::Screen::height(), 200);
    EXPECT_GE(eng::Screen::dpi(), 0.0f) << "0 when the display reports no density";
    EXPECT_TRUE(window->isOffscreen());
}

TEST_F(RenderWindowTest, MouseDrivesThePointerInPixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 50);
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
    // The y axis is flipped by the window's height: 200 - 50 = 150.
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vector3(10, 150, 0));
    EXPECT_EQ(eng::Input::touchCount(), 0) << "a mouse is not a touch";
    Mouse(SDL_MOUSEMOTION, 30, 20);
    Pump();
    EXPECT_TRUE(eng::Input::GetMouseButton(0));
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vector3(30, 180, 0));
    Mouse(SDL_MOUSEBUTTONUP, 30, 20);
    Pump();
    EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
    // No button is held now, and the position must still follow: 200 - 100 = 100.
    Mouse(SDL_MOUSEMOTION, 60, 100);
    Pump();
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vector3(60, 100, 0)) << "readable while not pressed";
}

TEST_F(RenderWindowTest, TheFirstFingerDrivesThePointerAndOthersAreIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
    EXPECT_EQ(eng::Input::touchCount(), 1);
    // 0.5 of 100 is 50 across, and 0.25 down from the top of 200 leaves 150 from the bottom.
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vector3(50, 150, 0));
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    // If this finger were followed, the pointer would jump to (10, 180) and the check below would
    // see it.
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);  // a mouse while the finger is down is ignored too
    Pump();
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vector3(50, 150, 0));
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Pump();
    EXPECT_EQ(eng::Input::mousePosition(), eng::Vector3(25, 100, 0));
    EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Moved);
    // The lift has to be matched by finger id; ending the touch on whichever finger goes up would
    // release the button here.
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    Pump();
    EXPECT_TRUE(eng::Input::GetMouseButton(0)) << "the second finger's lift does not end the touch";
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Pump();
    EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
}

TEST_F(RenderWindowTest, MouseEventsMadeUpFromTouchesAreIgnored) {
    // SDL marks the mouse events it makes from touches with this id. Taking them as well as the
    // finger events would press twice for one touch.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    Pump();
    EXPECT_FALSE(eng::Input::GetMouseButtonDown(0));
}

TEST_F(RenderWindowTest, QuittingEndsThePump) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(window->PumpEvents());
}

// ---- The frame loop with any backend ----

class FakeWindow : public eng::Window {
public:
    bool Open(const eng::WindowConfig&, std::string&) override { return true; }
    // Answers true for the first openFor calls and false afterwards, so with openFor at 3 the
    // fourth call closes the window.
    bool PumpEvents() override {
        ++pumps;
        return pumps <= openFor;
    }
    void SyncScreen() override {}
    void Present() override { ++presents; }
    // Records each call, repeated values included, so a test can see how often the loop told the
    // window.
    void SetVSync(bool on) override { vsync.push_back(on); }
    eng::Vector2Int drawableSize() const override { return {10, 10}; }
    float dpi() const override { return 0; }
    bool isOffscreen() const override { return true; }
    std::string driver() const override { return "fake"; }
    // The default of 1000 lies far above the frames these tests ask for, so the window closes
    // early just where a test lowers it, and a loop that fails to stop still ends.
    int pumps = 0, presents = 0, openFor = 1000;
    std::vector<bool> vsync;
};

class RenderFrameLoopTest : public test::EngineTest {};

TEST_F(RenderFrameLoopTest, RunsTheAskedFramesWithTheHookBeforePresenting) {
    FakeWindow w;
    eng::FrameLoop loop(*engine, &w);
    loop.maxFrames = 5;
    loop.pacing = false;
    std::vector<int64_t> seen;
    loop.afterRender = [&](int64_t f) {
        seen.push_back(f);
        // Frames count from 1: in the hook of frame 3, two frames have been presented.
        EXPECT_EQ(w.presents, static_cast<int>(f) - 1) << "the hook sees the frame before it is shown";
    };
    // The engine may have stepped before the test, so the difference is checked and not the count
    // itself.
    int64_t before = engine->time().frameCount;
    loop.Run();
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(engine->time().frameCount - before, 5);
    EXPECT_EQ(w.presents, 5);
    EXPECT_FALSE(loop.RunOneFrame()) << "over after maxFrames";
}

TEST_F(RenderFrameLoopTest, EndsWhenTheWindowClosesOrTheGameQuits) {
    FakeWindow w;
    w.openFor = 3;
    eng::FrameLoop loop(*engine, &w);
    loop.pacing = false;
    // Three pumps report an open window and the fourth does not, so the closing pass adds no frame
    // to the count.
    loop.Run();
    EXPECT_EQ(loop.framesRun(), 3);

    FakeWindow w2;
    eng::FrameLoop loop2(*engine, &w2);
    loop2.pacing = false;
    loop2.afterRender = [&](int64_t f) {
        // Quitting from the hook lets the frame in progress finish: frame 4 still counts and a
        // fifth does not start.
        if (f == 4) eng::Application::Quit(0);
    };
    loop2.Run();
    EXPECT_EQ(loop2.framesRun(), 4);
}

TEST_F(RenderFrameLoopTest, VerticalSyncFollowsTheApplicationSetting) {
    FakeWindow w;
    eng::FrameLoop loop(*engine, &w);
    loop.pacing = false;
    // Three frames give two entries: off at the first frame, nothing at the second, on at the
    // third. The first value is sent even though it is off, since the window has not been told
    // yet.
    eng::Application::SetVSyncCount(0);
    loop.RunOneFrame();
    loop.RunOneFrame();
    eng::Application::SetVSyncCount(1);
    loop.RunOneFrame();
    EXPECT_EQ(w.vsync, (std::vector<bool>{false, true})) << "told once per change";
}

TEST_F(RenderFrameLoopTest, RunsWithoutAWindowForHeadlessPrograms) {
    // A null window is allowed; with no window to close, maxFrames is what ends this run.
    eng::FrameLoop loop(*engine, nullptr);
    loop.maxFrames = 3;
    loop.Run();
    EXPECT_EQ(loop.framesRun(), 3);
}

}  // namespace
