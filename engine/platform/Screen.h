#pragma once
// The screen the game draws on: size in pixels, density, safe area and orientation. Set by the platform
// backend (the window), by the command line, or by tests.
#include "engine/core/Math.h"

namespace eng {

// Device orientation values as phones report them.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();  // 0 when the display does not report it
    static Rect safeArea();
    static DeviceOrientation orientation();
    static Vector2Int currentResolution();

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);  // a zero-size area means the whole screen
    static void SetOrientation(DeviceOrientation o);

    struct State {
        int width = 540, height = 960;
        float dpi = 0;
        Rect safeArea{};
        bool safeAreaSet = false;
        DeviceOrientation orientation = DeviceOrientation::Portrait;
    };
};

}  // namespace eng
