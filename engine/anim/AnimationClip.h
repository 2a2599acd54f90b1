#pragma once
// eng::AnimationClip: keyed curves on the local position, rotation and scale of named parts of a model,
// with a length and a loop flag. Parts are named by their path below the animated root ("Body/Head";
// "" is the root itself). A part's rotation is keyed either by Euler angles in degrees or by the four
// components of a quaternion.
//
// Store format (assets/Animations/<Name>.json):
//   {"length": 1.0, "loop": true,
//    "curves": [{"path": "Body", "property": "localPosition.y", "keys": [[0, 0], [0.5, 0.2], [1, 0]]},
//               {"path": "Body/Head", "property": "localEulerAngles.z", "keys": [[0, -10], [1, 10]]}]}
// Properties: localPosition.x/y/z, localEulerAngles.x/y/z, localRotation.x/y/z/w, localScale.x/y/z.
// Keys use the curve format of editor-set fields (engine/serialize/CurveFields.h). "length" defaults to
// the time of the latest key and must be above 0; "loop" defaults to false.
#include "engine/core/AnimationCurve.h"
#include "engine/resources/Asset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AnimationClip : public Asset {
    MR_TYPE(AnimationClip, Asset)

    // One animated float of a part.
    enum Channel : uint8_t {
        PositionX,
        PositionY,
        PositionZ,
        EulerX,
        EulerY,
        EulerZ,
        RotationX,
        RotationY,
        RotationZ,
        RotationW,
        ScaleX,
        ScaleY,
        ScaleZ,
        kChannelCount
    };
    // Channel masks of the three parts of a pose.
    static constexpr uint16_t kPositionChannels = 0x7;
    static constexpr uint16_t kEulerChannels = 0x7 << EulerX;
    static constexpr uint16_t kQuaternionChannels = 0xF << RotationX;
    static constexpr uint16_t kRotationChannels = kEulerChannels | kQuaternionChannels;
    static constexpr uint16_t kScaleChannels = 0x7 << ScaleX;

    // The curves of one part.
    struct Track {
        std::string path;       // below the animated root; "" is the root
        uint16_t channels = 0;  // mask of the channels that have a curve
        std::array<AnimationCurve, kChannelCount> curves;
        bool Has(Channel c) const { return (channels >> c) & 1u; }
    };

    AnimationClip() = default;

    // Seconds of one pass.
    float length() const { return m_Length; }
    void SetLength(float seconds) { m_Length = seconds; }
    // Whether a pass repeats (states of a controller may say otherwise).
    bool isLooping() const { return m_Loop; }
    void SetLooping(bool loop) { m_Loop = loop; }

    // Every animated part, in the order first keyed.
    const std::vector<Track>& tracks() const { return m_Tracks; }
    // Index of the track of a part, or -1.
    int FindTrack(std::string_view path) const;
    // Sets the curve of one channel of a part (the part is added when new). Keying an Euler channel
    // removes the quaternion channels of that part and the other way round.
    void SetCurve(std::string_view path, Channel channel, AnimationCurve curve);
    // Time of the latest key over all curves.
    float LastKeyTime() const;

    // The property name of a channel ("localPosition.y") and back; false for an unknown name.
    static const char* ChannelName(Channel c);
    static bool ParseChannel(std::string_view name, Channel& out);

    // Builds a clip from the store format; null with messages naming file and JSON pointer on error.
    static std::shared_ptr<AnimationClip> FromJson(const std::string& text, const std::string& file,
                                                   std::vector<std::string>& errors);

private:
    float m_Length = 1.0f;
    bool m_Loop = false;
    std::vector<Track> m_Tracks;
};

}  // namespace eng
