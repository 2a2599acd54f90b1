#include "engine/anim/SharedPoseCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
// Serials are unique over every cache of the process, so that a reader holding one never mistakes a
// later entry (of this or another engine) for the pose it saw.
uint64_t g_NextSerial = 1;

bool SameBits(const SharedPoseCache::Pose& a, const SharedPoseCache::Pose& b) {
    return std::memcmp(&a, &b, sizeof(SharedPoseCache::Pose)) == 0;
}
}  // namespace

bool SharedPoseCache::Layout::operator==(const Layout& other) const {
    if (rest.size() != other.rest.size() || isRoot != other.isRoot || clips != other.clips ||
        partOfTrack != other.partOfTrack)
        return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (!SameBits(rest[i], other.rest[i])) return false;
    return true;
}

float SharedPoseCache::BucketTime(float seconds, float length, bool loop) {
    if (!(seconds < length)) return length;  // the held end of a one-shot clip stays exact
    const float t = std::max(std::round(seconds * kBucketsPerSecond) / kBucketsPerSecond, 0.0f);
    if (t < length) return t;
    return loop ? 0.0f : length;  // rounded up onto the end: a loop is back at its start
}

SharedPoseCache::SharedPoseCache() : m_Slots(512, -1) {
    // Room for a busy frame of a big crowd (a few models and clips, every bucket in use).
    m_Entries.reserve(256);
    m_Poses.reserve(256 * 32);
}

std::shared_ptr<const SharedPoseCache::Layout> SharedPoseCache::Intern(Layout layout) {
    std::erase_if(m_Layouts, [](const std::weak_ptr<const Layout>& w) { return w.expired(); });
    for (const std::weak_ptr<const Layout>& w : m_Layouts)
        if (std::shared_ptr<const Layout> known = w.lock(); known && *known == layout) return known;
    auto made = std::make_shared<const Layout>(std::move(layout));
    m_Layouts.push_back(made);
    return made;
}

void SharedPoseCache::NewFrame() {
    m_Entries.clear();
    m_Poses.clear();
    std::fill(m_Slots.begin(), m_Slots.end(), -1);
}

size_t SharedPoseCache::Hash(const Layout* layout, int binding, float seconds) {
    uint64_t h = reinterpret_cast<uintptr_t>(layout) >> 4;
    h = (h ^ static_cast<uint32_t>(binding)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ std::bit_cast<uint32_t>(seconds)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h ^ (h >> 29));
}

int SharedPoseCache::Find(const Layout* layout, int binding, float seconds) const {
    const size_t mask = m_Slots.size() - 1;
    const uint32_t bits = std::bit_cast<uint32_t>(seconds);
    for (size_t s = Hash(layout, binding, seconds) & mask;; s = (s + 1) & mask) {
        const int32_t i = m_Slots[s];
        if (i < 0) return -1;
        const Entry& e = m_Entries[static_cast<size_t>(i)];
        if (e.layout == layout && e.binding == binding && std::bit_cast<uint32_t>(e.seconds) == bits) return i;
    }
}

int SharedPoseCache::Add(const Layout* layout, int binding, float seconds, uint32_t count) {
    if ((m_Entries.size() + 1) * 2 > m_Slots.size()) Grow();
    Entry e;
    e.layout = layout;
    e.binding = binding;
    e.seconds = seconds;
    e.first = static_cast<uint32_t>(m_Poses.size());
    e.count = count;
    e.serial = g_NextSerial++;
    m_Poses.resize(m_Poses.size() + 2 * size_t{count});
    const int index = static_cast<int>(m_Entries.size());
    m_Entries.push_back(e);
    const size_t mask = m_Slots.size() - 1;
    size_t s = Hash(layout, binding, seconds) & mask;
    while (m_Slots[s] >= 0)
        s = (s + 1) & mask;
    m_Slots[s] = index;
    return index;
}

SharedPoseCache::View SharedPoseCache::Get(int index, uint64_t serial) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size()) return {};
    const Entry& e = m_Entries[static_cast<size_t>(index)];
    if (e.serial != serial) return {};
    const Pose* mixed = m_Poses.data() + e.first;
    return {index, &e, mixed, mixed + e.count};
}

void SharedPoseCache::SetPoses(int index, const Pose* mixed) {
    const Entry& e = m_Entries[static_cast<size_t>(index)];
    Pose* out = m_Poses.data() + e.first;
    for (uint32_t i = 0; i < e.count; ++i) {
        out[i] = mixed[i];
        // A transform keeps the rotation it is given normalised: the held pose is what it then reads.
        out[e.count + i] = {mixed[i].position, glm::normalize(mixed[i].rotation), mixed[i].scale};
    }
}

void SharedPoseCache::Grow() {
    m_Slots.assign(m_Slots.size() * 2, -1);
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const Entry& e = m_Entries[i];
        size_t s = Hash(e.layout, e.binding, e.seconds) & mask;
        while (m_Slots[s] >= 0)
            s = (s + 1) & mask;
        m_Slots[s] = static_cast<int32_t>(i);
    }
}

}  // namespace eng
