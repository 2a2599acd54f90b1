/*
 * Keeps two sets of volumes: those written in m_Groups, and a run-time copy, m_CurrentDb, which
 * the parameter calls change and the gains are read from. A parameter name leads to a group name
 * and then to an index, looked up afresh on each call. Gains come from walking up the parents from
 * a group. With no groups, index 0 still stands for an implicit group at 0 dB, hence the repeated
 * m_Groups.empty() tests.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_RECORD(AudioMixer::GroupData, m_Name, m_Parent, m_Volume)
MR_DEFINE_RECORD(AudioMixer::ExposedParameter, m_Name, m_Group)
MR_DEFINE_TYPE(AudioMixer, m_Groups, m_ExposedParameters)

namespace {
const std::string kMasterName = "Master";
}

const std::string& AudioMixer::groupName(int group) const {
    return m_Groups.empty() ? kMasterName : m_Groups[static_cast<size_t>(group)].m_Name;
}

// Fills the run-time copy on first use and gives authored volumes to new entries only, so values
// already set survive. The group must be within 0..groupCount()-1, and the reference is good only
// until the vector changes size.
float& AudioMixer::CurrentDb(int group) const {
    auto count = static_cast<size_t>(groupCount());
    if (m_CurrentDb.size() != count) {
        size_t old = m_CurrentDb.size();
        m_CurrentDb.resize(count);
        for (size_t i = old; i < count; ++i)
            m_CurrentDb[i] = m_Groups.empty() ? 0.0f : m_Groups[i].m_Volume;
    }
    return m_CurrentDb[static_cast<size_t>(group)];
}

int AudioMixer::FindGroup(std::string_view name) const {
    if (name.empty()) return 0;
    for (int i = 0; i < groupCount(); ++i)
        if (groupName(i) == name) return i;
    return -1;
}

std::vector<std::string> AudioMixer::groupNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < groupCount(); ++i)
        out.push_back(groupName(i));
    return out;
}

int AudioMixer::AddGroup(std::string name, std::string parent, float volumeDb) {
    CurrentDb(0);                               // fixes the run-time volumes of the groups so far
    if (m_Groups.empty()) m_CurrentDb.clear();  // the first real group replaces the implicit "Master"
    m_Groups.push_back(
        {std::move(name), std::move(parent), std::clamp(volumeDb, MIN_VOLUME_DB, MAX_VOLUME_DB)});
    m_CurrentDb.push_back(m_Groups.back().m_Volume);
    return static_cast<int>(m_Groups.size()) - 1;
}

bool AudioMixer::ExposeParameter(std::string name, std::string_view group) {
    if (FindGroup(group) < 0) return false;
    m_ExposedParameters.push_back({std::move(name), std::string(group)});
    return true;
}

const AudioMixer::ExposedParameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const ExposedParameter& p : m_ExposedParameters)
        if (p.m_Name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float valueDb) {
    const ExposedParameter* p = FindParameter(parameter);
    if (!p) return false;
    int g = FindGroup(p->m_Group);
    if (g < 0) return false;
    // NaN and both infinities silence the group, so no such value reaches the gain maths.
    CurrentDb(g) = std::isfinite(valueDb) ? std::clamp(valueDb, MIN_VOLUME_DB, MAX_VOLUME_DB) : MIN_VOLUME_DB;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& valueDb) const {
    const ExposedParameter* p = FindParameter(parameter);
    if (!p) return false;
    int g = FindGroup(p->m_Group);
    if (g < 0) return false;
    valueDb = CurrentDb(g);
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    const ExposedParameter* p = FindParameter(parameter);
    if (!p) return false;
    int g = FindGroup(p->m_Group);
    if (g < 0) return false;
    CurrentDb(g) = m_Groups.empty() ? 0.0f : m_Groups[static_cast<size_t>(g)].m_Volume;
    return true;
}

float AudioMixer::GroupVolumeDb(int group) const {
    if (group < 0 || group >= groupCount()) return 0.0f;
    return CurrentDb(group);
}

int AudioMixer::ParentOf(int group) const {
    if (m_Groups.empty()) return -1;
    const std::string& parent = m_Groups[static_cast<size_t>(group)].m_Parent;
    // Group 0 is the root, so it alone gets -1 here.
    if (parent.empty()) return group == 0 ? -1 : 0;
    int p = FindGroup(parent);
    if (p == group) return -1;
    // An unknown parent falls back to group 0; group 0 itself ends the walk, or it would become
    // its own parent.
    return p < 0 ? (group == 0 ? -1 : 0) : p;
}

float AudioMixer::GroupGain(int group) const {
    if (group < 0 || group >= groupCount()) return 1.0f;
    float gain = 1.0f;
    // Each group counts once, so a loop in the parents written in the asset cannot run forever.
    std::vector<bool> seen(static_cast<size_t>(groupCount()), false);
    // Decibels add where gains multiply: a group at -6 dB under a root at -6 dB gives 0.501 ×
    // 0.501, about 0.25.
    for (int g = group; g >= 0 && !seen[static_cast<size_t>(g)]; g = ParentOf(g)) {
        seen[static_cast<size_t>(g)] = true;
        gain *= DbToLinear(CurrentDb(g));
    }
    return gain;
}

float AudioMixer::DbToLinear(float db) {
    // Written as a negated test so that NaN also counts as silence.
    if (!(db > MIN_VOLUME_DB)) return 0.0f;
    return std::pow(10.0f, std::min(db, MAX_VOLUME_DB) / 20.0f);
}

float AudioMixer::LinearToDb(float gain) {
    // Catches zero, negatives and NaN before the logarithm; a gain of 0.5 gives about -6 dB.
    if (!(gain > 0.0f)) return MIN_VOLUME_DB;
    return std::clamp(20.0f * std::log10(gain), MIN_VOLUME_DB, MAX_VOLUME_DB);
}

}  // namespace eng
