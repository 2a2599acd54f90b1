#pragma once
// eng::AudioMixer: a settings asset with a tree of mixer groups, each with a volume in decibels, and
// exposed parameters that name a group's volume so that code can change it ("set mixer parameter in dB").
// Audio sources send their output to one group; a group's gain is the product of its own and its
// ancestors' gains.
//
//   {"type": "AudioMixer",
//    "m_Groups": [{"m_Name": "Master"}, {"m_Name": "SE", "m_Parent": "Master", "m_Volume": -3}],
//    "m_ExposedParameters": [{"m_Name": "SEVolume", "m_Group": "SE"}]}
//
//   mixer->SetFloat("SEVolume", -12.0f);   // dB
//
// A mixer with no groups has one group, "Master", at 0 dB. A group whose parent is empty or unknown hangs
// from the root.
#include "engine/resources/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioMixer : public ScriptableObject {
    MR_TYPE(AudioMixer, ScriptableObject)

    // Lowest and highest group volume in dB; at MIN_VOLUME_DB and below a group is silent.
    static constexpr float MIN_VOLUME_DB = -80.0f;
    static constexpr float MAX_VOLUME_DB = 20.0f;

    // One group as written in the asset.
    struct GroupData {
        MR_RECORD(GroupData)
        std::string m_Name;
        std::string m_Parent;   // empty: the root
        float m_Volume = 0.0f;  // dB
    };
    // A name under which code reaches a group's volume.
    struct ExposedParameter {
        MR_RECORD(ExposedParameter)
        std::string m_Name;
        std::string m_Group;
    };

    AudioMixer() = default;

    // Index of the group of that name (the first group for an empty name), or -1.
    int FindGroup(std::string_view name) const;
    // Group names, in asset order.
    std::vector<std::string> groupNames() const;
    // Adds a group (mixers made in code); returns its index.
    int AddGroup(std::string name, std::string parent = {}, float volumeDb = 0.0f);
    // Names a group's volume as a parameter (mixers made in code). False when the group is unknown.
    bool ExposeParameter(std::string name, std::string_view group);

    // Sets an exposed parameter in dB (clamped to MIN_VOLUME_DB..MAX_VOLUME_DB). False when no parameter
    // of that name exists.
    bool SetFloat(std::string_view parameter, float valueDb);
    // Reads an exposed parameter in dB. False when no parameter of that name exists.
    bool GetFloat(std::string_view parameter, float& valueDb) const;
    // Puts an exposed parameter back to the volume written in the asset.
    bool ClearFloat(std::string_view parameter);

    // Current volume of a group in dB (0 for an unknown index).
    float GroupVolumeDb(int group) const;
    // Linear gain of a group: its volume and every ancestor's, multiplied (1 for an unknown index).
    float GroupGain(int group) const;
    // Gain of the group of that name (empty: the root); 1 for an unknown name.
    float GroupGain(std::string_view name) const { return GroupGain(FindGroup(name)); }

    // dB to linear gain, with MIN_VOLUME_DB and below as silence.
    static float DbToLinear(float db);
    // Linear gain to dB, with silence as MIN_VOLUME_DB.
    static float LinearToDb(float gain);

private:
    int groupCount() const { return m_Groups.empty() ? 1 : static_cast<int>(m_Groups.size()); }
    const std::string& groupName(int group) const;
    float& CurrentDb(int group) const;
    const ExposedParameter* FindParameter(std::string_view name) const;
    int ParentOf(int group) const;

    std::vector<GroupData> m_Groups;
    std::vector<ExposedParameter> m_ExposedParameters;
    mutable std::vector<float> m_CurrentDb;  // run-time volumes, one per group
};

}  // namespace eng
