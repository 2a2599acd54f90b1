#pragma once
// eng::GroupedSort: sorts keys made of two integers (`primary`, then `secondary`; no two keys alike)
// into the order std::sort gives them, in less time when many keys share a primary: a frame's draws come
// in a few hundred states at most, thousands of draws each naming one. The keys are grouped by primary
// through a hash table, the groups put in order, each group's keys gathered in place and sorted by the
// secondary alone. The scratch space is kept between calls (the sorted list is swapped in, so the two
// lists take turns): once both have grown to a frame's size, a sort allocates nothing.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace eng {

// Key: a copyable type with `uint64_t primary, secondary` members.
template <class Key>
class GroupedSort {
public:
    void Sort(std::vector<Key>& keys) {
        const size_t n = keys.size();
        if (n < kSmall) {
            std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
                return a.primary != b.primary ? a.primary < b.primary : a.secondary < b.secondary;
            });
            return;
        }
        GroupKeys(n, [&](size_t i) { return keys[i].primary; });
        // Stable gathering by group rank (each group's cursor ends where the next group starts), then each
        // group by its secondaries; the gathered list becomes the caller's.
        m_Scratch.resize(n);
        Key* out = m_Scratch.data();
        for (size_t i = 0; i < n; ++i)
            out[m_Next[m_Rank[m_ItemGroup[i]]]++] = keys[i];
        size_t begin = 0;
        for (uint32_t end : m_Next) {
            if (end - begin > 1)
                std::sort(out + begin, out + end, [](const Key& a, const Key& b) { return a.secondary < b.secondary; });
            begin = end;
        }
        keys.swap(m_Scratch);
    }

private:
    static constexpr size_t kSmall = 64;

    struct Slot {
        uint64_t key = 0;
        uint32_t stamp = 0;  // the slot is used in the current sort when it holds the current stamp
        uint32_t group = 0;
    };

    template <class Primary>
    void GroupKeys(size_t n, Primary primary) {
        size_t capacity = m_Table.empty() ? 256 : m_Table.size();
        while (capacity < 2 * n) capacity *= 2;
        if (capacity != m_Table.size()) {
            m_Table.assign(capacity, Slot{});
            m_Stamp = 0;
        }
        if (++m_Stamp == 0) {  // the stamps wrapped round: forget them all
            std::fill(m_Table.begin(), m_Table.end(), Slot{});
            m_Stamp = 1;
        }
        const size_t mask = capacity - 1;
        m_Groups.clear();
        m_ItemGroup.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t p = primary(i);
            size_t h = static_cast<size_t>(((p ^ (p >> 29)) * 0xBF58476D1CE4E5B9ull) >> 32) & mask;
            while (m_Table[h].stamp == m_Stamp && m_Table[h].key != p) h = (h + 1) & mask;
            Slot& s = m_Table[h];
            if (s.stamp != m_Stamp) {
                s = {p, m_Stamp, static_cast<uint32_t>(m_Groups.size())};
                m_Groups.push_back(p);
            }
            m_ItemGroup[i] = s.group;
        }
        // The groups in order of their primaries; where each group's keys start.
        const size_t g = m_Groups.size();
        m_Count.assign(g, 0);
        for (size_t i = 0; i < n; ++i)
            ++m_Count[m_ItemGroup[i]];
        m_ByPrimary.resize(g);
        std::iota(m_ByPrimary.begin(), m_ByPrimary.end(), 0u);
        std::sort(m_ByPrimary.begin(), m_ByPrimary.end(),
                  [&](uint32_t a, uint32_t b) { return m_Groups[a] < m_Groups[b]; });
        m_Rank.resize(g);
        m_Next.resize(g);
        uint32_t at = 0;
        for (uint32_t r = 0; r < g; ++r) {
            const uint32_t group = m_ByPrimary[r];
            m_Rank[group] = r;
            m_Next[r] = at;
            at += m_Count[group];
        }
    }

    std::vector<Slot> m_Table;
    uint32_t m_Stamp = 0;
    std::vector<uint64_t> m_Groups;     // each group's primary, in order of first appearance
    std::vector<uint32_t> m_Count;      // keys per group
    std::vector<uint32_t> m_ItemGroup;  // each key's group
    std::vector<uint32_t> m_ByPrimary;  // groups in order of their primaries
    std::vector<uint32_t> m_Rank;       // each group's place in that order
    std::vector<uint32_t> m_Next;       // by rank: where the group's next key goes
    std::vector<Key> m_Scratch;         // the gathered keys (swapped with the caller's list)
};

}  // namespace eng
