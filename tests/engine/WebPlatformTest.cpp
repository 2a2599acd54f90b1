// The browser backend's page arithmetic, pointer routing and data-folder watch. These parts make no
// browser calls, so they are checked here; the browser test (web/test) plays the built page itself.
#include "engine/input/Input.h"
#include "engine/platform/web/FolderWatch.h"
#include "engine/platform/web/PageLayout.h"
#include "engine/platform/web/PagePointer.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// ---- PageLayout ----

TEST(WebPageLayout, BufferFollowsCssSizeTimesPixelRatio) {
    eng::PageLayout l;
    l.SetCanvas(0, 0, 390, 844, 2);
    EXPECT_EQ(l.BufferSize(), eng::Vector2Int(780, 1688));
    EXPECT_FLOAT_EQ(l.Dpi(), 320.0f);
    // Fractional ratios (zoomed pages, 2.625 phones) round to whole pixels.
    l.SetCanvas(0, 0, 411.4f, 731.4f, 2.625f);
    EXPECT_EQ(l.BufferSize(), eng::Vector2Int(1080, 1920));
    // A page reporting no usable ratio or size draws at one pixel per CSS pixel, never at zero size.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float ratio : {0.0f, -1.0f, nan}) {
        l.SetCanvas(0, 0, 100, 200, ratio);
        EXPECT_EQ(l.BufferSize(), eng::Vector2Int(100, 200)) << ratio;
        EXPECT_FLOAT_EQ(l.Dpi(), eng::PageLayout::BASE_DPI) << ratio;
    }
    l.SetCanvas(0, 0, 0, nan, 2);
    EXPECT_EQ(l.BufferSize(), eng::Vector2Int(2, 2));
}

TEST(WebPageLayout, PointsBecomeBufferPixelsFromTheBottomLeft) {
    eng::PageLayout l;
    // A 9:16 column centred on a landscape page.
    l.SetCanvas(500, 0, 405, 720, 2);
    l.SetViewport(1405, 720);
    EXPECT_EQ(l.CanvasToPixels(0, 0), eng::Vector2(0, 1440));  // top-left of the canvas
    EXPECT_EQ(l.CanvasToPixels(405, 720), eng::Vector2(810, 0));
    EXPECT_EQ(l.CanvasToPixels(100, 360), eng::Vector2(200, 720));
    // Page (client) positions are taken relative to the canvas first.
    EXPECT_EQ(l.PageToPixels(600, 360), eng::Vector2(200, 720));
    EXPECT_EQ(l.PageToPixels(500, 720), eng::Vector2(0, 0));
}

TEST(WebPageLayout, SafeAreaFromInsets) {
    struct Case {
        const char* what;
        float left, top, width, height;  // canvas box (CSS px); the page is 390x844 unless wider
        float viewWidth;
        eng::PageLayout::Insets insets;
        eng::Rect expected;  // buffer pixels at ratio 2
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no insets: the whole screen", 0, 0, 390, 844, 390, {}, {}},
        {"a notch and a home bar", 0, 0, 390, 844, 390, {47, 0, 34, 0}, {0, 68, 780, 1688 - 94 - 68}},
        {"landscape phone, notch on the left",
         0,
         0,
         390,
         844,
         390,
         {0, 0, 21, 47},
         {94, 42, 780 - 94, 1688 - 42}},
        {"side insets beside a centred column miss it", 500, 0, 405, 720, 1405, {0, 47, 0, 47}, {}},
        {"insets covering the canvas keep nothing clear", 0, 0, 390, 844, 390, {500, 0, 500, 0}, {}},
        {"nonsense insets count as none", 0, 0, 390, 844, 390, {nan, -5, nan, -1}, {}},
    };
    for (const Case& c : cases) {
        eng::PageLayout l;
        l.SetCanvas(c.left, c.top, c.width, c.height, 2);
        l.SetViewport(c.viewWidth, c.viewWidth > 390 ? c.height : 844);
        const eng::Rect r = l.SafeArea(c.insets);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.what;
    }
}

// ---- PagePointer ----

class WebPagePointerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        layout.SetCanvas(0, 0, 390, 844, 2);
        layout.SetViewport(390, 844);
    }
    // Runs a frame and tells whether the pointer is held and where (buffer pixels).
    bool Held() {
        Frames(1);
        return eng::Input::GetMouseButton(0);
    }
    eng::Vector2 Position() const {
        const eng::Vector3 p = eng::Input::mousePosition();
        return {p.x, p.y};
    }
    eng::PageLayout layout;
    eng::PagePointer pointer{layout};
};

TEST_F(WebPagePointerTest, FirstFingerDrivesThePointerUntilItLifts) {
    pointer.TouchStart(7, 100, 200);
    ASSERT_TRUE(Held());
    EXPECT_EQ(Position(), eng::Vector2(200, 1688 - 400));
    ASSERT_EQ(eng::Input::touchCount(), 1);
    EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Began);
    // A second finger neither moves nor releases the pointer.
    pointer.TouchStart(8, 300, 300);
    pointer.TouchMove(8, 310, 310);
    pointer.TouchEnd(8, 310, 310);
    EXPECT_TRUE(Held());
    EXPECT_EQ(Position(), eng::Vector2(200, 1688 - 400));
    pointer.TouchMove(7, 150, 200);
    EXPECT_TRUE(Held());
    EXPECT_EQ(Position(), eng::Vector2(300, 1688 - 400));
    pointer.TouchEnd(7, 150, 210);
    EXPECT_FALSE(Held());
    EXPECT_EQ(pointer.finger(), -1);
    EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
    // Once it has lifted, the next finger down takes over.
    pointer.TouchStart(8, 10, 10);
    EXPECT_TRUE(Held());
    EXPECT_EQ(pointer.finger(), 8);
}

TEST_F(WebPagePointerTest, MouseAndFingerDoNotFightOverThePointer) {
    pointer.TouchStart(1, 100, 100);
    pointer.MouseDown(300, 300);
    pointer.MouseMove(350, 350);
    pointer.MouseUp(350, 350);  // the mouse button was never taken: this releases nothing
    EXPECT_TRUE(Held());
    EXPECT_EQ(Position(), eng::Vector2(200, 1688 - 200));
    pointer.TouchEnd(1, 100, 100);
    EXPECT_FALSE(Held());

    pointer.MouseDown(50, 60);
    EXPECT_TRUE(Held());
    pointer.TouchStart(2, 200, 200);  // ignored while the button is held
    pointer.TouchEnd(2, 200, 200);
    EXPECT_TRUE(Held());
    EXPECT_EQ(Position(), eng::Vector2(100, 1688 - 120));
    pointer.MouseUp(60, 60);
    EXPECT_FALSE(Held());
}

TEST_F(WebPagePointerTest, CancelledOrHiddenPageLetsGo) {
    pointer.TouchStart(3, 100, 100);
    ASSERT_TRUE(Held());
    pointer.TouchCancel(4);  // another finger's cancel changes nothing
    EXPECT_TRUE(Held());
    pointer.TouchCancel(3);
    EXPECT_FALSE(Held());
    EXPECT_EQ(pointer.finger(), -1);

    pointer.MouseDown(10, 10);
    ASSERT_TRUE(Held());
    pointer.Release();  // the page lost focus with the button down
    EXPECT_FALSE(Held());
    EXPECT_FALSE(pointer.mouseHeld());
    pointer.MouseUp(10, 10);  // the late release is not a second one
    Frames(1);
    EXPECT_FALSE(eng::Input::GetMouseButtonUp(0));
}

// ---- FolderWatch ----

void Write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}
// Moves a file's time on, as a later write would (file times may be coarse).
void Touch(const std::filesystem::path& p, int seconds) {
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(seconds));
}

TEST(WebFolderWatch, SeesEveryKindOfChangeAndNothingElse) {
    namespace fs = std::filesystem;
    const fs::path dir = test::TempDir();
    eng::FolderWatch watch(dir.string());
    EXPECT_FALSE(watch.Changed()) << "an empty folder";
    Write(dir / "savedata.json", "{\"a\":1}");
    EXPECT_TRUE(watch.Changed()) << "a new file";
    EXPECT_FALSE(watch.Changed()) << "looking again";
    // The save is replaced as the game does it: a temporary file, then a rename over the old one.
    Write(dir / "savedata.json.tmp", "{\"a\":2}");
    Touch(dir / "savedata.json.tmp", 5);
    fs::rename(dir / "savedata.json.tmp", dir / "savedata.json");
    EXPECT_TRUE(watch.Changed()) << "same size, rewritten";
    std::ofstream(dir / "events.jsonl", std::ios::app) << "{}\n";
    EXPECT_TRUE(watch.Changed()) << "the event log appeared";
    std::ofstream(dir / "events.jsonl", std::ios::app) << "{}\n";
    EXPECT_TRUE(watch.Changed()) << "the event log grew";
    fs::create_directories(dir / "sub");
    EXPECT_FALSE(watch.Changed()) << "an empty folder is no file";
    Write(dir / "sub" / "x", "1");
    EXPECT_TRUE(watch.Changed()) << "a file in a subfolder";
    fs::remove(dir / "savedata.json");
    EXPECT_TRUE(watch.Changed()) << "a file removed";
    EXPECT_FALSE(watch.Changed());
}

TEST(WebFolderWatch, MissingFolderHoldsNothingUntilMade) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(test::TempDir()) / "later";
    eng::FolderWatch watch(dir.string());
    EXPECT_FALSE(watch.Changed());
    fs::create_directories(dir);
    Write(dir / "savedata.json", "{}");
    EXPECT_TRUE(watch.Changed());
    fs::remove_all(dir);
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
}

}  // namespace
