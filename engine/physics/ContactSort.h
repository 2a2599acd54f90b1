#pragma once
// eng::ContactSort: puts one step's contacts in pair order: by pair key, and contacts of one pair in the
// order they were found (internal to engine/physics). From one step to the next most touching pairs stay
// the same, so the sort keeps the pair keys of its last call: a contact whose pair was there then takes
// that pair's place (found through a hash table, placed by counting), and only the contacts of new pairs
// are sorted, then merged in. The result is exactly that of sorting all entries by (key, index).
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

    // Sorts `entries` (given in ascending index) by key, then index, and remembers their keys for the
    // next call.
    void Sort(std::vector<Entry>& entries);

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t place = 0;  // the key's place among the remembered keys
        uint32_t stamp = 0;  // the table's stamp when written; older slots are empty
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    // The place of a remembered key, or kNone.
    uint32_t Find(uint64_t key) const;
    // Remembers the distinct keys of sorted entries.
    void Remember(const std::vector<Entry>& sorted);

    std::vector<uint64_t> m_Keys;  // the last call's pair keys, ascending
    std::vector<Slot> m_Slots;     // key → place (open addressing, a power of two in size)
    uint32_t m_Stamp = 0;
    std::vector<uint32_t> m_Start;   // per remembered key: where its contacts go
    std::vector<uint32_t> m_Place;   // per entry: its key's place, or kNone
    std::vector<Entry> m_Known;      // entries of remembered keys, in key order
    std::vector<Entry> m_Fresh;      // entries of new keys
};

}  // namespace eng
