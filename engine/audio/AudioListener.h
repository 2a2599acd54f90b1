#pragma once
// eng::AudioListener: the ears of the scene, usually on the camera. 3D sounds fade and pan relative to the
// first active listener. The master volume of all sounds lives here too.
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
    MR_TYPE(AudioListener, Component)

    // The first active, enabled listener of the loaded scenes, or null.
    static AudioListener* Current();

    // Master volume of every sound, 0..1 (1 when no engine runs).
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace eng
