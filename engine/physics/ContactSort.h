#pragma once
// eng::ContactSort: puts one step's contacts in pair order: by pair key, and contacts of one pair in the
// order they were found (internal to engine/physics). From one step to the next most touching pairs stay
// the same and are found in much the same order, so the sort keeps what its last call saw: the pair keys
// in key order, and the keys in the order they were found. Walking this step's contacts along last
// step's found order gives most of them their pair's place with one comparison (the others look theirs
// up among the remembered keys); they are then placed by counting, and only the contacts of new pairs
// are sorted and merged in. The result is exactly that of sorting all entries by (key, index).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class ContactSort {
public:
    // One contact: its pair's key and its place in the step's list of contacts.
    struct Entry {
        uint64_t key;
        uint32_t index;
    };

    // Sorts `entries` (entry i with index i) by key, then index, and remembers them for the next call.
    void Sort(std::vector<Entry>& entries);

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The place of a remembered key among them, or kNone.
    uint32_t Find(uint64_t key) const;
    // Remembers sorted entries: their distinct keys, and the keys and places in the order found.
    void Remember(const std::vector<Entry>& sorted);

    std::vector<uint64_t> m_Keys;        // the last call's pair keys, ascending
    std::vector<uint32_t> m_FirstFound;  // per key: where its first contact was found
    std::vector<uint64_t> m_FoundKey;    // the last call's contacts in the order found: the key
    std::vector<uint32_t> m_FoundPlace;  // and its place among m_Keys
    std::vector<uint32_t> m_Start;       // per remembered key: where its contacts go
    std::vector<uint32_t> m_Place;       // per entry: its key's place, or kNone
    std::vector<Entry> m_Known;          // entries of remembered keys, in key order
    std::vector<Entry> m_Fresh;          // entries of new keys
};

}  // namespace eng
