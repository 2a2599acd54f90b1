#pragma once
// eng::CameraStage: the stages of a virtual camera's pipeline, in the order they run each frame.
namespace eng {

enum class CameraStage {
    Body = 0,      // position from the follow target
    Aim = 1,       // orientation towards the look-at target
    Noise = 2,     // shake
    Finalize = 3,  // last chance for extensions (corrections)
};

}  // namespace eng
