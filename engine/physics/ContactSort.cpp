#include "engine/physics/ContactSort.h"

#include <algorithm>

namespace eng {

namespace {

// Room for at least n elements, and twice as many when it must grow, so that a count creeping up step by
// step seldom allocates.
template <class T>
void Room(std::vector<T>& v, size_t n) {
    if (v.capacity() < n) v.reserve(2 * n);
}

bool Before(const ContactSort::Entry& x, const ContactSort::Entry& y) {
    return x.key != y.key ? x.key < y.key : x.index < y.index;
}

}  // namespace

uint32_t ContactSort::Find(uint64_t key) const {
    const auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key);
    return it != m_Keys.end() && *it == key ? static_cast<uint32_t>(it - m_Keys.begin()) : kNone;
}

void ContactSort::Sort(std::vector<Entry>& entries) {
    const size_t n = entries.size();
    // Each contact's pair place: the next one along last step's found order when the keys agree,
    // otherwise looked up (and the walk picks up after that pair's first contact last step).
    Room(m_Start, m_Keys.size() + 1);
    m_Start.assign(m_Keys.size() + 1, 0);
    Room(m_Place, n);
    m_Place.resize(n);
    Room(m_Fresh, n);
    m_Fresh.clear();
    size_t along = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t key = entries[i].key;
        uint32_t place;
        if (along < m_FoundKey.size() && m_FoundKey[along] == key) {
            place = m_FoundPlace[along++];
        } else {
            place = Find(key);
            if (place != kNone) along = m_FirstFound[place] + size_t{1};
        }
        m_Place[i] = place;
        if (place == kNone)
            m_Fresh.push_back(entries[i]);
        else
            ++m_Start[place + 1];
    }
    // Contacts of known pairs counted per pair, then placed in that order (keeping their own order).
    for (size_t k = 1; k < m_Start.size(); ++k) m_Start[k] += m_Start[k - 1];
    Room(m_Known, n);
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
    // Written in place (at most one key per entry), then cut to the keys there were.
    const size_t n = sorted.size();
    Room(m_Keys, n);
    Room(m_FirstFound, n);
    Room(m_FoundKey, n);
    Room(m_FoundPlace, n);
    m_Keys.resize(n);
    m_FirstFound.resize(n);
    m_FoundKey.resize(n);
    m_FoundPlace.resize(n);
    size_t keys = 0;
    for (size_t s = 0; s < n; ++s) {
        const Entry& e = sorted[s];
        if (keys == 0 || m_Keys[keys - 1] != e.key) {
            m_Keys[keys] = e.key;
            m_FirstFound[keys] = e.index;  // its contacts come by index: this is the first
            ++keys;
        }
        m_FoundKey[e.index] = e.key;
        m_FoundPlace[e.index] = static_cast<uint32_t>(keys - 1);
    }
    m_Keys.resize(keys);
    m_FirstFound.resize(keys);
}

}  // namespace eng
