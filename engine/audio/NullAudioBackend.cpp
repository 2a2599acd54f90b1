/*
 * Gives each voice a non-negative handle, wrapping to 0 before the counter overflows.
 */
#include "engine/audio/NullAudioBackend.h"

#include <limits>

namespace eng {

int NullAudioBackend::Start(const AudioClip&, bool, float, const Mix&) {
    if (m_NextHandle == std::numeric_limits<int>::max()) m_NextHandle = 0;
    return m_NextHandle++;
}

}  // namespace eng
