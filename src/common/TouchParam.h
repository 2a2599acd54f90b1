#pragma once
// TouchParam: the thresholds that classify a touch as a tap, a swipe or a flick (settings asset
// "Settings/TouchParam"). Distances in pixels, times in seconds.
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

namespace Common::TouchManagment {

class TouchParam : public eng::ScriptableObject {
    MR_TYPE(TouchParam, eng::ScriptableObject)

    // Longest touch that can still be a flick.
    float FlickMaxTime() const { return m_FlickMaxTime; }
    // A flick travels at least this far in x or in y.
    const eng::Vector2& FlickMinRange() const { return m_FlickMinRange; }
    // Movement from the touch's start, on either axis, that makes it a swipe.
    const eng::Vector2& SwipeMinRange() const { return m_SwipeMinRange; }

private:
    float m_FlickMaxTime = 0.3f;
    eng::Vector2 m_FlickMinRange{30.0f, 30.0f};
    eng::Vector2 m_SwipeMinRange{50.0f, 50.0f};
};

}  // namespace Common::TouchManagment
