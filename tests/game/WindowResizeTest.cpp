// Resizing the window: the shipped screens keep their portrait layout (the canvas scales so the whole
// 540x960 layout stays on screen, with the spare room added at the sides or at the top and bottom), and
// the camera's aspect follows the new size on the next frame.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WindowResizeTest : public test::EngineTest {};

TEST_F(WindowResizeTest, ScreensAndCameraFollowTheWindowSize) {
    eng::Camera* camera = eng::GameObject::Create("Camera")->AddComponent<eng::Camera>();
    std::vector<eng::Canvas*> canvases;
    for (const char* path : {"Prefabs/UI/Screens/TitleCanvas", "Prefabs/UI/Screens/GameCanvas",
                             "Prefabs/UI/Screens/ResultCanvas"}) {
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        ASSERT_TRUE(prefab) << path;
        eng::Canvas* canvas = eng::Instantiate(prefab->root())->GetComponent<eng::Canvas>();
        ASSERT_TRUE(canvas) << path;
        canvases.push_back(canvas);
    }
    struct Size {
        int width, height;
    };
    // The starting window, a phone, a window dragged wider, one dragged taller, one narrower, and back.
    for (Size s : {Size{540, 960}, Size{1080, 1920}, Size{900, 960}, Size{540, 1300}, Size{400, 960},
                   Size{540, 960}}) {
        eng::Screen::SetSize(s.width, s.height);
        Frames(1);
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        EXPECT_FLOAT_EQ(camera->aspect(), w / h) << s.width << "x" << s.height;
        const float scale = std::min(w / 540.0f, h / 960.0f);
        for (eng::Canvas* canvas : canvases) {
            EXPECT_NEAR(canvas->scaleFactor(), scale, 1e-4f)
                << canvas->name() << " at " << s.width << "x" << s.height;
            const eng::Rect rect = canvas->rectTransform()->rect();
            EXPECT_NEAR(rect.width, w / scale, 0.01f) << canvas->name();
            EXPECT_NEAR(rect.height, h / scale, 0.01f) << canvas->name();
            EXPECT_GE(rect.width, 540.0f - 0.01f) << "the portrait layout fits across";
            EXPECT_GE(rect.height, 960.0f - 0.01f) << "the portrait layout fits from top to bottom";
        }
    }
}

}  // namespace
