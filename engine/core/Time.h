#pragma once
// Frame time of the running engine. deltaTime is scaled by timeScale and clamped to maximumDeltaTime;
// inside FixedUpdate and physics callbacks it reads the fixed step.
#include <cstdint>

namespace eng {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    double time = 0;  // scaled time since start
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtime = 0;  // real time since start (simulated in fixed-frame-time runs)
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static int frameCount();
    static float maximumDeltaTime();
};

}  // namespace eng
