#include "engine/physics/ContactSort.h"

#include <algorithm>

namespace eng {

namespace {

size_t SlotOf(uint64_t key, size_t mask) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

bool Before(const ContactSort::Entry& x, const ContactSort::Entry& y) {
    return x.key != y.key ? x.key < y.key : x.index < y.index;
}

}  // namespace

uint32_t ContactSort::Find(uint64_t key) const {
    if (m_Slots.empty()) return kNone;
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        const Slot& slot = m_Slots[i];
        if (slot.stamp != m_Stamp) return kNone;
        if (slot.key == key) return slot.place;
    }
}

void ContactSort::Sort(std::vector<Entry>& entries) {
    const size_t n = entries.size();
    // Contacts of known pairs counted per pair, then placed in that order (keeping their own order);
    // the others apart.
    m_Start.assign(m_Keys.size() + 1, 0);
    m_Place.resize(n);
    m_Fresh.clear();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t place = Find(entries[i].key);
        m_Place[i] = place;
        if (place == kNone)
            m_Fresh.push_back(entries[i]);
        else
            ++m_Start[place + 1];
    }
    for (size_t k = 1; k < m_Start.size(); ++k) m_Start[k] += m_Start[k - 1];
    m_Known.resize(n - m_Fresh.size());
    for (size_t i = 0; i < n; ++i)
        if (m_Place[i] != kNone) m_Known[m_Start[m_Place[i]]++] = entries[i];
    std::sort(m_Fresh.begin(), m_Fresh.end(), Before);
    // The two share no key: merged by key alone.
    size_t a = 0, b = 0, out = 0;
    while (a < m_Known.size() && b < m_Fresh.size())
        entries[out++] = m_Known[a].key < m_Fresh[b].key ? m_Known[a++] : m_Fresh[b++];
    while (a < m_Known.size()) entries[out++] = m_Known[a++];
    while (b < m_Fresh.size()) entries[out++] = m_Fresh[b++];
    Remember(entries);
}

void ContactSort::Remember(const std::vector<Entry>& sorted) {
    m_Keys.clear();
    for (const Entry& e : sorted)
        if (m_Keys.empty() || m_Keys.back() != e.key) m_Keys.push_back(e.key);
    // At most half full; a new stamp empties the table without touching it.
    size_t size = m_Slots.empty() ? 256 : m_Slots.size();
    while (size < 2 * m_Keys.size()) size *= 2;
    if (size != m_Slots.size() || m_Stamp == UINT32_MAX) {
        m_Slots.assign(size, Slot{});
        m_Stamp = 0;
    }
    ++m_Stamp;
    const size_t mask = m_Slots.size() - 1;
    for (size_t k = 0; k < m_Keys.size(); ++k) {
        size_t i = SlotOf(m_Keys[k], mask);
        while (m_Slots[i].stamp == m_Stamp) i = (i + 1) & mask;
        m_Slots[i] = {m_Keys[k], static_cast<uint32_t>(k), m_Stamp};
    }
}

}  // namespace eng
